#!/usr/bin/env bash
# Times a batch rename of 10,000 files in one folder (img_NNNNN.jpg to photo_NNNNN.jpg), our check
# included, against the Debian `rename` tool (the perl one, package "rename") on the same pattern:
# both as whole processes over a folder made afresh before each run, in pairs that alternate which
# goes first; prints the medians, their spreads and the median of the pairs' ratios beside the goal.
# Installs the package "rename" with apt-get when it is missing and we are root; otherwise times
# ours alone. Then a 10,000-long chain (each file to the next one's name), which needs the right
# order and which the perl tool, renaming in argument order, cannot do without overwriting, and
# the same closed into one cycle, which goes through a temporary name.
# Usage: bench/batch_rename.sh BUILD_DIR   (the folder is $BENCH_RENAME_DIR or /tmp/quorvel-bench-rename;
#   $BENCH_RUNS pairs, 11 unless set)
set -euo pipefail

build=${1:-build}
folder=${BENCH_RENAME_DIR:-/tmp/quorvel-bench-rename}
runs=${BENCH_RUNS:-11}
count=10000
bench="$build/bench/bench_batch_rename"

[[ -x "$bench" ]] || cmake --build "$build" --target bench_batch_rename
if ! command -v file-rename >/dev/null && [[ $(id -u) == 0 ]]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq rename >/dev/null || true
fi

# Wall time in seconds of one run of a command, after `prepare`.
time_once() {
  local prepare=$1 command=$2 start end
  bash -c "$prepare" >/dev/null
  sync
  start=$(date +%s%N); bash -c "$command" >/dev/null 2>&1; end=$(date +%s%N)
  awk -v t="$(( end - start ))" 'BEGIN { printf "%.6f\n", t / 1e9 }'
}

# "median (lowest-highest)" of the numbers given.
median_spread() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f (%.4f-%.4f)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

make_folder="$(printf '%q' "$bench") --make $(printf '%q' "$folder") $count"
ours_command="$(printf '%q' "$bench") $(printf '%q' "$folder")"
bash -c "$make_folder" && bash -c "$ours_command" >/dev/null
[[ $(ls "$folder" | grep -c '^photo_') == "$count" ]] || { echo "ours did not rename all $count" >&2; exit 1; }

echo "batch rename of $count files in one folder, $runs paired runs, median (spread):"
if command -v file-rename >/dev/null; then
  perl_rename="cd $(printf '%q' "$folder") && file-rename 's/^img_/photo_/' img_*"
  bash -c "$make_folder" && bash -c "$perl_rename"
  [[ $(ls "$folder" | grep -c '^photo_') == "$count" ]] || { echo "file-rename did not rename all $count" >&2; exit 1; }
  ours=() theirs=() ratios=()
  for i in $(seq "$runs"); do
    if (( i % 2 )); then
      o=$(time_once "$make_folder" "$ours_command"); t=$(time_once "$make_folder" "$perl_rename")
    else
      t=$(time_once "$make_folder" "$perl_rename"); o=$(time_once "$make_folder" "$ours_command")
    fi
    ours+=("$o") theirs+=("$t") ratios+=("$(awk -v o="$o" -v t="$t" 'BEGIN { print o / t }')")
  done
  echo "  ours $(median_spread "${ours[@]}") s   rename (perl) $(median_spread "${theirs[@]}") s"
  echo "  ours/rename $(median_spread "${ratios[@]}")   goal at most 1.0 (moonshot 0.8)"
else
  ours=()
  for _ in $(seq "$runs"); do ours+=("$(time_once "$make_folder" "$ours_command")"); done
  echo "  ours $(median_spread "${ours[@]}") s   (no perl rename here: install the package \"rename\" to compare)"
fi
chain=() cycle=()
for _ in $(seq "$runs"); do
  chain+=("$(time_once "$make_folder" "$(printf '%q' "$bench") --chain $(printf '%q' "$folder")")")
  cycle+=("$(time_once "$make_folder" "$(printf '%q' "$bench") --cycle $(printf '%q' "$folder")")")
done
echo "a chain of $count (each to the next name, last first), ours: $(median_spread "${chain[@]}") s"
echo "a cycle of $count (the chain with the last to the first name), ours: $(median_spread "${cycle[@]}") s"
rm -rf "$folder"
