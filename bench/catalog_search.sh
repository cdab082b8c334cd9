#!/usr/bin/env bash
# Times the Find Window's walk (bench_catalog_search) against bfs, fd and find on the same trees:
# 10,000 and 100,000 folders of 10 files, and the same with a FinderInfo xattr on every 50th file.
# Each query's outputs are first checked equal (sorted); then the tools run in turn, run by run, so
# that a busy moment costs them alike. Prints each tool's median wall time and ours/bfs, then the
# search body alone (the walk run in one process, as the window runs it: no process start, which
# for a program linking Qt is 2.5-3 ms on a 15-core virtual machine) and body/bfs. The paired
# ratio ours/bfs is given as its median and (lowest-highest).
# Then a copy of /usr/share, and the walk against a bare getdents64 walk of each tree.
# Usage: bench/catalog_search.sh BUILD_DIR [small|large|share|both]
#   trees are made once under $BENCH_TREES (default /tmp); $BENCH_RUNS runs each (default 7)
set -eu # no pipefail: "| head" ends its writer early on purpose

build=${1:-build}
sizes=${2:-both}
base=${BENCH_TREES:-/tmp}
runs=${BENCH_RUNS:-7}
ours="$build/bench/bench_catalog_search"
[[ -x "$ours" ]] || cmake --build "$build" --target bench_catalog_search

# The same query for each tool; an empty command means the tool cannot ask it.
commands() { # query root -> four lines: ours, bfs, fd, find
  local q=$1 r=$2
  case $q in
  has42) echo "$ours has42 $r"; echo "bfs $r -mindepth 1 -name '*42*'"
         echo "fdfind -u -s 42 $r"; echo "find $r -mindepth 1 -name '*42*'" ;;
  file1) echo "$ours file1 $r"; echo "bfs $r -mindepth 1 -iname '*file1*'"
         echo "fdfind -u -i file1 $r"; echo "find $r -mindepth 1 -iname '*file1*'" ;;
  md)    echo "$ours md $r"; echo "bfs $r -mindepth 1 -name '*.md'"
         echo "fdfind -u -s '\\.md\$' $r"; echo "find $r -mindepth 1 -name '*.md'" ;;
  regex) echo "$ours regex $r"; echo "bfs $r -mindepth 1 -regextype posix-extended -regex '.*/file1[0-9]*\\.md'"
         echo "fdfind -u -s '^file1[0-9]*\\.md\$' $r"; echo "find $r -mindepth 1 -regextype posix-extended -regex '.*/file1[0-9]*\\.md'" ;;
  extc)  echo "$ours extc $r"; echo "bfs $r -mindepth 1 -name '*.c'"
         echo "fdfind -u -e c . $r"; echo "find $r -mindepth 1 -name '*.c'" ;;
  all)   echo "$ours all $r"; echo "bfs $r -mindepth 1"; echo "fdfind -u . $r"; echo "find $r -mindepth 1" ;;
  max100) echo "$ours max100 $r"; echo "bfs $r -mindepth 1 | head -n 100"
          echo "fdfind -u --max-results 100 . $r"; echo "find $r -mindepth 1 | head -n 100" ;;
  # Every xattr the generator writes carries the invisible bit, so bfs can ask by name; fd and
  # find read no xattrs.
  visible) echo "$ours visible $r"; echo "bfs $r -mindepth 1 ! -name '.*' ! -xattrname user.com.apple.FinderInfo"
           echo ""; echo "" ;;
  esac
}

# Equal sorted outputs (fd writes folders with a trailing "/"); for max100, 100 lines of the tree.
check() { # query root commands...
  local q=$1 r=$2; shift 2
  local want
  want=$(mktemp)
  eval "$1" 2>/dev/null | sort >"$want"
  for c in "${@:2}"; do
    [[ -n $c ]] || continue
    if [[ $q == max100 ]]; then
      local n
      n=$(eval "$c" 2>/dev/null | sed 's|/$||' | sort | comm -23 - <(bash -c "bfs $r -mindepth 1" | sort) | wc -l)
      [[ $(wc -l <"$want") == 100 && $(eval "$c" 2>/dev/null | wc -l) == 100 && $n == 0 ]] ||
        echo "  MISMATCH: $c"
    elif ! cmp -s "$want" <(eval "$c" 2>/dev/null | sed 's|/$||' | sort); then
      echo "  MISMATCH: $c"
    fi
  done
  rm -f "$want"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_query() { # query root
  local q=$1 r=$2
  mapfile -t cmds < <(commands "$q" "$r")
  check "$q" "$r" "${cmds[@]}"
  local -a times=("" "" "" "") ratios=""
  for c in "${cmds[@]}"; do [[ -n $c ]] && eval "$c" >/dev/null 2>&1 || true; done # warm-up
  for _ in $(seq "$runs"); do
    local -a t=()
    for i in 0 1 2 3; do
      if [[ -z ${cmds[$i]} ]]; then t[$i]=""; continue; fi
      local s=$EPOCHREALTIME
      eval "${cmds[$i]}" >/dev/null 2>&1 || true
      t[$i]=$(awk -v a="$s" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
      times[$i]+="${t[$i]} "
    done
    ratios+="$(awk -v o="${t[0]}" -v b="${t[1]}" 'BEGIN { printf "%.3f", o / b }') "
  done
  local -a med=()
  for i in 0 1 2 3; do
    med[$i]=$([[ -n ${times[$i]} ]] && tr ' ' '\n' <<<"${times[$i]}" | grep . | median || echo "-")
  done
  local ratio peak inside
  ratio=$(tr ' ' '\n' <<<"$ratios" | grep . | median)
  ratio+=" ($(tr ' ' '\n' <<<"$ratios" | grep . | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%s-%s", lo, hi }'))"
  peak=$("$ours" "$q" "$r" 2>&1 >/dev/null | sed "s/.*peak //")
  inside=$("$ours" --runs "$runs" "$q" "$r")
  local body
  body=$(awk -v o="$inside" -v b="${med[1]}" 'BEGIN { printf "%.3f", o / b }')
  printf "%-8s ours %7ss  bfs %7ss  fd %7ss  find %7ss  ours/bfs %s  body %ss  body/bfs %s (goal at most 0.25)  peak memory: %s\n" \
    "$q" "${med[0]}" "${med[1]}" "${med[2]}" "${med[3]}" "$ratio" "$inside" "$body" "$peak"
}

run_tree() { # folders
  local folders=$1 plain="$base/qcat-$(( $1 / 1000 ))k" marked="$base/qcat-$(( $1 / 1000 ))k-x"
  "$ours" --make-tree "$plain" "$folders"
  "$ours" --make-tree "$marked" "$folders" 50
  echo "tree: $plain ($folders folders of 10 files), median of $runs paired runs"
  for q in has42 file1 md regex extc all max100; do bench_query "$q" "$plain"; done
  echo "tree: $marked (the same, a FinderInfo xattr on every 50th file)"
  for q in has42 all visible; do bench_query "$q" "$marked"; done
  floor "$plain"
}

# The walk against its floor: one thread each, ours with a cheap filter (has42), the bare walk
# only opening, listing and closing every folder.
floor() { # root
  local walk bare
  walk=$("$ours" --threads 1 --runs "$runs" has42 "$1")
  bare=$("$ours" --bare "$runs" "$1")
  printf "walk     ours (1 thread) %ss  bare getdents64 walk %ss  walk/bare %s (goal at most 1.2)\n" \
    "$walk" "$bare" "$(awk -v o="$walk" -v b="$bare" 'BEGIN { printf "%.3f", o / b }')"
}

# Mixed depths and names, as a real volume has them: a copy of /usr/share, made once.
run_share() {
  local copy="$base/qcat-usr-share"
  if [[ ! -e $copy/.complete ]]; then
    rm -rf "$copy"
    cp -a /usr/share "$copy" 2>/dev/null || true
    touch "$copy/.complete"
  fi
  echo "tree: $copy (a copy of /usr/share), median of $runs paired runs"
  for q in has42 file1 md regex extc all max100; do bench_query "$q" "$copy"; done
  floor "$copy"
}

[[ $sizes == large || $sizes == share ]] || run_tree 10000
[[ $sizes == small || $sizes == share ]] || run_tree 100000
[[ $sizes == small || $sizes == large ]] || run_share
