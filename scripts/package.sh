#!/bin/sh
# Installs what the build needs, builds the program for /usr and makes its Debian package,
# build/pkg/package/hearthledger_VERSION_ARCH.deb.
set -e
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
cmake -S . -B build/pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DHL_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/pkg
(cd build/pkg && cpack -G DEB)
ls build/pkg/package/hearthledger_*.deb
