#!/usr/bin/env bash
# Installs what is missing, builds Quon and starts it at the console beside its book.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/installPackages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUON_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build && exec ./quon "$@"
