#!/bin/sh
# Installs the Debian packages the project needs. "build" for building and running the
# program; "test" adds what the tests and benchmarks use.
set -e
what=${1:-build}
build_packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  qt6-image-formats-plugins libsqlcipher-dev libsodium-dev libssl-dev libxcb1-dev
  libwmf-dev libemf2svg-dev qt6-webengine-dev"
test_packages="python3 xvfb xauth xdotool dbus-daemon python3-dbus python3-gi libbenchmark-dev
  clang libclang-rt-14-dev
  libreoffice-writer-nogui pandoc unrtf trayer x11-xserver-utils"
packages=$build_packages
[ "$what" = test ] && packages="$packages $test_packages"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q $missing
