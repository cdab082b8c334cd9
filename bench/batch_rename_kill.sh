#!/usr/bin/env bash
# A 10,000-file cycle (each file to the next one's name, the last to the first) killed with
# SIGKILL partway, then every file's bytes compared with before: each must be there exactly once,
# at most one under a temporary name, and the log must name the item under it.
# Usage: bench/batch_rename_kill.sh BUILD_DIR [DELAY_SECONDS...]
#   (the folder is $BENCH_RENAME_DIR or /tmp/quorvel-bench-rename-kill)
set -euo pipefail

build=${1:-build}
shift || true
delays=("$@")
(( ${#delays[@]} )) || delays=(0.03 0.06 0.09 0.12)
folder=${BENCH_RENAME_DIR:-/tmp/quorvel-bench-rename-kill}
count=10000
bench="$build/bench/bench_batch_rename"
[[ -x "$bench" ]] || cmake --build "$build" --target bench_batch_rename

# Each file holds its own first name, so that where its bytes went can be read back.
make_folder() {
  "$bench" --make "$folder" "$count"
  (cd "$folder" && for f in img_*; do printf '%s' "$f" > "$f"; done)
}

status=0
for delay in "${delays[@]}"; do
  make_folder
  log=$(mktemp)
  "$bench" --cycle "$folder" >/dev/null 2>"$log" &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  files=$(find "$folder" -maxdepth 1 -type f | wc -l)
  distinct=$(find "$folder" -maxdepth 1 -type f -exec cat {} + | grep -o 'img_[0-9]*\.jpg' | sort -u | wc -l)
  moved=$(cd "$folder" && for f in img_*; do [[ $(cat "$f") == "$f" ]] || echo x; done | wc -l)
  aside=$(cd "$folder" && ls -A | grep -cE '^\.qv[a-z0-9]{8}$' || true)
  named=yes
  for t in $(cd "$folder" && ls -A | grep -E '^\.qv[a-z0-9]{8}$' || true); do
    held=$(cat "$folder/$t")
    grep -q "$folder/$held is now $folder/$t" "$log" || named=no
  done
  printf 'killed after %ss: %d files, %d distinct contents, %d under new names, %d under a temporary name, logged: %s\n' \
    "$delay" "$files" "$distinct" "$moved" "$aside" "$named"
  if (( files != count || distinct != count || aside > 1 )) || [[ $named == no ]]; then status=1; fi
  rm -f "$log"
done
rm -rf "$folder"
exit $status
