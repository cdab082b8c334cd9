#!/usr/bin/env bash
# Times start-up to the first painted window: quorvel opening one file (its Info Window) against a
# Qt program that shows one label, in paired runs under an Xvfb of its own (bench_startup). The
# settings, logs and state go to a fresh folder, so that no one's preferences change what opens.
# Usage: bench/startup.sh BUILD_DIR   (BENCH_STARTUP_RUNS runs, 40 by default)
set -euo pipefail

build=${1:-build}
runs=${BENCH_STARTUP_RUNS:-40}
for target in quorvel bench_startup bench_startup_floor; do
  [[ -x "$build/$target" || -x "$build/bench/$target" ]] || cmake --build "$build" --target "$target"
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "a file to show" > "$home/shown.txt"
export XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
  XDG_CACHE_HOME="$home/cache"
unset QT_QPA_PLATFORM
command=("$build/bench/bench_startup" "$runs" "$build/bench/bench_startup_floor" "$build/quorvel" "$home/shown.txt")
if [[ -n "${DISPLAY:-}" ]]; then
  "${command[@]}"
else
  xvfb-run -a -s "-screen 0 1366x768x24" "${command[@]}"
fi
