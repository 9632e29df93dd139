#!/bin/sh
# Installs the Debian packages the project needs. "build" for building and running the
# program; "package" adds what making and checking the Debian package uses; "test" adds what the
# tests and benchmarks use.
set -e
what=${1:-build}
# libwmf's link line names expat and libjpeg besides its own libraries.
build_packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  qt6-image-formats-plugins libsqlcipher-dev libsodium-dev libssl-dev libxcb1-dev
  libwmf-dev libexpat1-dev libjpeg-dev libemf2svg-dev qt6-webengine-dev"
test_packages="python3 xvfb xauth xdotool dbus-daemon python3-dbus python3-gi libbenchmark-dev
  clang libclang-rt-14-dev libreoffice-writer-nogui libreoffice-calc-nogui pandoc unrtf
  poppler-utils trayer x11-xserver-utils openbox at-spi2-core gir1.2-atspi-2.0 xclip"
package_packages="dpkg-dev file desktop-file-utils appstream"
packages=$build_packages
[ "$what" = package ] && packages="$packages $package_packages"
[ "$what" = test ] && packages="$packages $test_packages"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "install-deps: these packages are missing and sudo is not installed: run as root:$missing" >&2
        exit 1
    }
    sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
apt="$sudo apt-get -q -o Acquire::Retries=3"

# A few attempts with a pause, so that a passing network fault does not end the install.
attempt() {
    for n in 1 2 3; do
        "$@" && return 0
        [ $n -lt 3 ] && echo "install-deps: attempt $n failed, trying again in $((n * 20)) s" >&2 && sleep $((n * 20))
    done
    return 1
}
# shellcheck disable=SC2086
attempt $apt update --error-on=any || {
    echo "install-deps: could not reach the package archive (see the apt messages above);" \
        "check the network and the sources in /etc/apt" >&2
    exit 1
}
# shellcheck disable=SC2086
attempt $apt install -y $missing || {
    echo "install-deps: could not install$missing: the package archive could not be reached" \
        "or refused the download (see the apt messages above)" >&2
    exit 1
}
