#!/usr/bin/env bash
# Runs every fuzz target in a folder for a bounded time: fuzz_smoke.sh DIR SECONDS
set -euo pipefail
dir=$1
seconds=${2:-10}
root="$(cd "$(dirname "$0")/.." && pwd)"
shopt -s nullglob
for target in "$dir"/*_fuzz; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [[ -d "$root/fuzz/corpus/$name" ]] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  echo "fuzz: $name for ${seconds}s"
  # A fixed seed keeps the smoke repeatable from run to run.
  "$target" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
done
