#!/usr/bin/env bash
# Installs what is missing, builds Quon and starts it at the console beside its book.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/installPackages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target quon quon-tool defaultBook
cd build && exec ./quon "$@"
