#!/usr/bin/env bash
# Runs every fuzz target in a folder for a bounded time: fuzz_smoke.sh DIR SECONDS
# Each run's log, and anything libFuzzer leaves behind (crash inputs, worker logs),
# goes to DIR/logs inside the build tree, never into the checkout.
set -euo pipefail
dir=$1
seconds=${2:-10}
root="$(cd "$(dirname "$0")/.." && pwd)"
logs="$(cd "$dir" && pwd)/logs"
mkdir -p "$logs"
shopt -s nullglob
for target in "$dir"/*_fuzz; do
  name=$(basename "$target")
  target="$(cd "$(dirname "$target")" && pwd)/$name"
  corpus=$(mktemp -d)
  [[ -d "$root/fuzz/corpus/$name" ]] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  echo "fuzz: $name for ${seconds}s"
  # A fixed seed keeps the smoke repeatable from run to run.
  status=0
  (cd "$logs" && "$target" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$logs/$name-" "$corpus" >"$logs/$name.log" 2>&1) || status=$?
  tail -n 2 "$logs/$name.log"
  rm -rf "$corpus"
  if ((status != 0)); then
    echo "fuzz: $name failed (exit $status); its log is $logs/$name.log"
    exit "$status"
  fi
done
