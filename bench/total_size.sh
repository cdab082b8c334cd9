#!/usr/bin/env bash
# Times a folder's total size (bench_total_size) against gdu and `du -sb` on the 1.1-million-entry
# tree of bench/catalog_search.sh (100,000 folders of 10 files): warm cache, the three run in turn,
# run by run, so that a busy moment costs them alike. Prints each one's median wall time, and the
# median and spread (lowest and highest) of the paired ratios ours/gdu, then the same for the walk
# alone as the process timed it (body: no process start, which for a program linking Qt is some
# 3 ms); then ours in process on several numbers of walkers, to show where more threads stop paying.
# Usage: bench/total_size.sh BUILD_DIR   (tree under $BENCH_TREES, default /tmp; $BENCH_RUNS runs, default 9)
set -eu

build=${1:-build}
base=${BENCH_TREES:-/tmp}
runs=${BENCH_RUNS:-9}
ours="$build/bench/bench_total_size"
maker="$build/bench/bench_catalog_search"
[[ -x "$ours" ]] || cmake --build "$build" --target bench_total_size
[[ -x "$maker" ]] || cmake --build "$build" --target bench_catalog_search
tree="$base/qcat-100k"
"$maker" --make-tree "$tree" 100000

seconds() { # command... -> wall seconds
  local s=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  awk -v a="$s" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'; }

"$ours" "$tree" >/dev/null; gdu -npsa "$tree" >/dev/null; du -sb "$tree" >/dev/null # warm-up
t_ours="" t_gdu="" t_du="" ratios="" bodies=""
said=$(mktemp)
for _ in $(seq "$runs"); do
  s=$EPOCHREALTIME
  "$ours" "$tree" >"$said" 2>/dev/null || true
  o=$(awk -v a="$s" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
  g=$(seconds gdu -npsa "$tree"); d=$(seconds du -sb "$tree")
  t_ours+="$o " t_gdu+="$g " t_du+="$d "
  ratios+="$(awk -v o="$o" -v g="$g" 'BEGIN { printf "%.3f", o / g }') "
  bodies+="$(awk -v g="$g" '{ printf "%.3f", $1 / g; exit }' "$said") "
done
rm -f "$said"
lines() { tr ' ' '\n' <<<"$1" | grep .; }
echo "tree: $tree (1.1 million entries), $runs paired runs"
printf "total size  ours %ss  gdu %ss  du -sb %ss  ours/gdu median %s (spread %s; goal at most 0.3)\n" \
  "$(lines "$t_ours" | median)" "$(lines "$t_gdu" | median)" "$(lines "$t_du" | median)" \
  "$(lines "$ratios" | median)" "$(lines "$ratios" | spread)"
printf "            body/gdu median %s (spread %s)\n" "$(lines "$bodies" | median)" "$(lines "$bodies" | spread)"
line="walkers (in process, best of 3):"
for t in 4 8 12 15; do
  line+="  $t: $("$ours" --runs 3 --threads "$t" "$tree" | cut -d' ' -f1)s"
done
echo "$line"
