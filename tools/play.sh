#!/usr/bin/env bash
# Installs what is missing, builds Quon and starts it at the console beside its book.
# QUON_PGO=1 makes it the profile-guided build: about 10% faster searches for a second build
# and a training run (a minute or two more on first build), so it is not the default.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/installPackages.sh build
pgo=OFF
[ "${QUON_PGO:-0}" = 1 ] && pgo=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUON_PGO="$pgo" >/dev/null
cmake --build build -j"$(nproc)" --target quon quon-tool defaultBook
cd build && exec ./quon "$@"
