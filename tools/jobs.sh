#!/usr/bin/env bash
# Prints how many compile jobs this machine can run at once: one per core and per 2 GB
# of available memory. The heaviest files take over 1 GB each to compile (more under
# the sanitizers), and a machine without swap must not run out.
set -euo pipefail
cores=$(nproc)
mem_gb=$(awk '/^MemAvailable:/ {print int($2 / 1048576)}' /proc/meminfo)
jobs=$((mem_gb / 2))
((jobs > cores)) && jobs=$cores
((jobs < 1)) && jobs=1
echo "$jobs"
