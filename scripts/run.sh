#!/bin/sh
# Installs what the program needs, builds it, makes the supplied database when it is missing
# and starts the program.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHL_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/hearthledger
