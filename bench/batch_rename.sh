#!/usr/bin/env bash
# Times a batch rename of 10,000 files in one folder (img_NNNNN.jpg to photo_NNNNN.jpg), our check
# included, against the Debian `rename` tool (the perl one, package "rename") on the same pattern:
# both as whole processes over a folder made afresh before each run, best of 5 each.
# Installs the package "rename" with apt-get when it is missing and we are root; otherwise times
# ours alone. Then a 10,000-long chain (each file to the next one's name), which needs the right
# order and which the perl tool, renaming in argument order, cannot do without overwriting, and
# the same closed into one cycle, which goes through temporary names.
# Usage: bench/batch_rename.sh BUILD_DIR   (the folder is $BENCH_RENAME_DIR or /tmp/quorvel-bench-rename)
set -euo pipefail

build=${1:-build}
folder=${BENCH_RENAME_DIR:-/tmp/quorvel-bench-rename}
runs=${BENCH_RUNS:-5}
count=10000
bench="$build/bench/bench_batch_rename"

[[ -x "$bench" ]] || cmake --build "$build" --target bench_batch_rename
if ! command -v file-rename >/dev/null && [[ $(id -u) == 0 ]]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq rename >/dev/null || true
fi

# Best wall time in seconds of `runs` runs of a shell command, each after `prepare`.
best_of() {
  local prepare=$1 command=$2
  if command -v hyperfine >/dev/null; then
    local csv
    csv=$(mktemp)
    hyperfine --style none --runs "$runs" --prepare "$prepare" --export-csv "$csv" "$command" >/dev/null
    awk -F, 'NR == 2 { print $7 }' "$csv"
    rm -f "$csv"
  else
    local best=""
    for _ in $(seq "$runs"); do
      bash -c "$prepare"
      local start end
      start=$(date +%s%N); bash -c "$command" >/dev/null; end=$(date +%s%N)
      best=$(awk -v b="$best" -v t="$(( end - start ))" 'BEGIN { t /= 1e9; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
  fi
}

make_folder="$(printf '%q' "$bench") --make $(printf '%q' "$folder") $count"
ours=$(best_of "$make_folder" "$(printf '%q' "$bench") $(printf '%q' "$folder")")
bash -c "$make_folder" && "$bench" "$folder"
[[ $(ls "$folder" | grep -c '^photo_') == "$count" ]] || { echo "ours did not rename all $count" >&2; exit 1; }

echo "batch rename of $count files in one folder, best of $runs:"
if command -v file-rename >/dev/null; then
  perl_rename="cd $(printf '%q' "$folder") && file-rename 's/^img_/photo_/' img_*"
  theirs=$(best_of "$make_folder" "$perl_rename")
  bash -c "$make_folder" && bash -c "$perl_rename"
  [[ $(ls "$folder" | grep -c '^photo_') == "$count" ]] || { echo "file-rename did not rename all $count" >&2; exit 1; }
  awk -v o="$ours" -v t="$theirs" 'BEGIN {
    printf "  ours %.4f s   rename (perl) %.4f s   ours/rename %.3f\n", o, t, o / t }'
else
  printf '  ours %.4f s   (no perl rename here: install the package "rename" to compare)\n' "$ours"
fi
chain=$(best_of "$make_folder" "$(printf '%q' "$bench") --chain $(printf '%q' "$folder")")
printf 'a chain of %d (each to the next name, last first), ours: %.4f s\n' "$count" "$chain"
cycle=$(best_of "$make_folder" "$(printf '%q' "$bench") --cycle $(printf '%q' "$folder")")
printf 'a cycle of %d (the chain with the last to the first name), ours: %.4f s\n' "$count" "$cycle"
rm -rf "$folder"
