#!/usr/bin/env bash
# All the tests: the default and asan presets under ctest, then the benchmarks are
# built and every fuzz target runs a short bounded smoke so neither rots.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
werror=()
[[ "${CI:-}" == "true" ]] && werror=(-DVORNACLE_WERROR=ON)
jobs=$(bash tools/jobs.sh)
# A fresh CI machine may have little disk: there each preset's tree goes once it has served.
tidy() { if [[ "${CI:-}" == "true" ]]; then rm -rf "build/$1"; fi; }
echo "test: $jobs parallel jobs"

for preset in default asan; do
  echo "== $preset"
  cmake --preset "$preset" "${werror[@]}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
  tidy "$preset"
done

echo "== release (benchmarks)"
cmake --preset release "${werror[@]}" >/dev/null
cmake --build --preset release -j "$jobs"
tidy release

echo "== fuzz (smoke)"
cmake --preset fuzz "${werror[@]}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash tools/fuzz_smoke.sh build/fuzz/fuzz 10
tidy fuzz
