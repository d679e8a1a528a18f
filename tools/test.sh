#!/usr/bin/env bash
# All the tests, in two trees:
#   asan  every test under the address and undefined-behaviour sanitizers (ctest), each
#         benchmark run briefly, and the asset writer checked against dats/assets.vna;
#   fuzz  every libFuzzer target built with clang and run for a short bounded smoke.
# The last line counts the self-check runner's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --all
werror=()
[[ "${CI:-}" == "true" ]] && werror=(-DVORNACLE_WERROR=ON)
jobs=$(bash tools/jobs.sh)
# A fresh CI machine may have little disk: there each preset's tree goes once it has served.
tidy() { if [[ "${CI:-}" == "true" ]]; then rm -rf "build/$1"; fi; }
echo "test: $jobs parallel jobs"

echo "== asan (tests, benchmarks)"
cmake --preset asan "${werror[@]}" >/dev/null
cmake --build --preset asan -j "$jobs" --target all make_assets
rm -rf build/asan/test-results
ctest --preset asan -j "$jobs" --timeout 600
read -r passed failed skipped < <(bash tools/count_tests.sh build/asan/test-results)
bash tools/bench_smoke.sh build/asan/bench
assets=$(mktemp -d)
build/asan/make_assets "$assets/assets.vna" >/dev/null
cmp "$assets/assets.vna" dats/assets.vna || { echo "test: dats/assets.vna differs from make_assets' output"; exit 1; }
rm -rf "$assets"
tidy asan

echo "== fuzz (smoke)"
cmake --preset fuzz "${werror[@]}" >/dev/null
cmake --build --preset fuzz -j "$jobs" --target all write_seeds
seeds=$(mktemp -d)
build/fuzz/fuzz/write_seeds "$seeds" >/dev/null
rm -rf "$seeds"
bash tools/fuzz_smoke.sh build/fuzz/fuzz 10
tidy fuzz

echo "selfcheck: $passed passed, $failed failed, $skipped skipped"
