#!/usr/bin/env bash
# Runs every fuzz target in a build folder for FUZZ_SECONDS each, seeded with the Mac metadata
# samples kept with the tests (copied, since libFuzzer writes new inputs into its corpus folder).
set -euo pipefail
build=$(cd "${1:-build-fuzz}" && pwd)
seconds=${FUZZ_SECONDS:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
samples="$here/tests/data/mac-metadata"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
[[ ${#targets[@]} -gt 0 ]] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }
for target in "${targets[@]}"; do
  [[ -x "$target" && -f "$target" ]] || continue
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  cp "$samples"/*.rsrc "$samples"/*.finfo "$samples"/*.plist "$corpus"/
  [[ -d "$here/fuzz/seeds" ]] && cp "$here"/fuzz/seeds/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  (cd "$work" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=300000 \
      -print_final_stats=0 "$corpus" 2>"$work/$name.log") || {
    tail -n 60 "$work/$name.log" >&2
    echo "fuzz target $name failed" >&2
    exit 1
  }
done
echo "all fuzz targets ran clean"
