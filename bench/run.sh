#!/usr/bin/env bash
# Times the folder walk behind a total size against `du -sb` on the same tree of over 100,000 files
# in 10,000 folders: warm cache, best of 5 each, both as whole processes; prints both times and the
# ratio ours/du, then the walk's own time on one thread and without resource-fork lookups.
# Then the other benchmarks, start-up to the first painted window last.
# Usage: bench/run.sh BUILD_DIR   (the tree is made once, in $BENCH_TREE or /tmp/quorvel-bench-tree)
set -euo pipefail

build=${1:-build}
tree=${BENCH_TREE:-/tmp/quorvel-bench-tree}
runs=${BENCH_RUNS:-5}
bench="$build/bench/bench_total_size"

[[ -x "$bench" ]] || cmake --build "$build" --target bench_total_size
"$bench" --make-tree "$tree"

# Best wall time in seconds of `runs` runs of a command, after one warm-up run.
best_of() {
  if command -v hyperfine >/dev/null; then
    local csv
    csv=$(mktemp)
    hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv "$csv" "$(printf '%q ' "$@")" >/dev/null
    awk -F, 'NR == 2 { print $7 }' "$csv"
    rm -f "$csv"
  else
    "$@" >/dev/null
    local best=""
    for _ in $(seq "$runs"); do
      local start end
      start=$(date +%s%N); "$@" >/dev/null; end=$(date +%s%N)
      best=$(awk -v b="$best" -v t="$(( end - start ))" 'BEGIN { t /= 1e9; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
  fi
}

echo "tree: $tree"
echo "walk: $("$bench" "$tree")"
echo "du:   $(du -sb "$tree")"
ours=$(best_of "$bench" "$tree")
du=$(best_of du -sb "$tree")
awk -v o="$ours" -v d="$du" 'BEGIN {
  printf "total size, best of %d:  ours %.4f s   du -sb %.4f s   ours/du %.3f\n", '"$runs"', o, d, o / d }'
echo "in process, one thread:      $("$bench" --runs "$runs" --threads 1 "$tree")"
echo "in process, no fork lookups: $("$bench" --runs "$runs" --no-forks "$tree")"
bash "$(dirname "$0")/total_size.sh" "$build"
bash "$(dirname "$0")/batch_rename.sh" "$build"
bash "$(dirname "$0")/catalog_search.sh" "$build"
echo "trash: $("$build/bench/bench_trash" 10000 2>/dev/null | tail -n 1)"
echo "rename preview: $("$build/bench/bench_rename_preview" | tr "\n" " ")"
echo "outline selection: $("$build/bench/bench_outline_selection" | tr "\n" " ")"
[[ -x "$build/bench/bench_list_window" ]] || cmake --build "$build" --target bench_list_window
echo "list window:"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_list_window" 2>/dev/null | sed 's/^/  /'
echo "name matching: $("$build/bench/bench_name_matching" | tr "\n" " ")"
bash "$(dirname "$0")/startup.sh" "$build"
