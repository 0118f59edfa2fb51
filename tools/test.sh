#!/usr/bin/env bash
# Installs what is missing, builds Quon with its tests and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/installPackages.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUON_WERROR=ON -DQUON_TESTS=ON >/dev/null
cmake --build build -j"$(nproc)"
cd build && ctest --output-on-failure -j"$(nproc)" "$@"
