#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing.
#   setup.sh          what the main job needs: the compiler, the libraries, GoogleTest
#   setup.sh --all    and what the test command adds: benchmarks and the fuzzing compiler
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config lld ccache
  libzstd-dev zstd libasio-dev libspdlog-dev libfmt-dev libutfcpp-dev
  googletest libgtest-dev libgmock-dev
)
if [[ "${1:-}" == "--all" ]]; then
  packages+=(libbenchmark-dev clang-19 libclang-rt-19-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
