#!/usr/bin/env bash
# Runs every benchmark in a folder for a moment, so that none rots at run time:
# bench_smoke.sh DIR. The figures mean nothing here; the release preset measures.
set -euo pipefail
dir=$1
shopt -s nullglob
benches=("$dir"/*_bench)
((${#benches[@]})) || { echo "bench: none in $dir" >&2; exit 1; }
for bench in "${benches[@]}"; do
  name=$(basename "$bench")
  start=$SECONDS
  "$bench" --benchmark_min_time=0.001 >"$dir/$name.log" 2>&1 ||
    { tail -n 20 "$dir/$name.log"; echo "bench: $name failed; its log is $dir/$name.log"; exit 1; }
  echo "bench: $name ran ($((SECONDS - start)) s)"
done
