#!/usr/bin/env bash
# The main job: install what is missing, build, and run the self-check runner.
# Arguments pass through to it (for example --gtest_filter='Common*').
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(bash tools/jobs.sh)"
exec ./build/default/src/selfcheck/vornacle-selfcheck "$@"
