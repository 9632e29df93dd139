#!/bin/bash
# Checks the Debian package as a new user meets it: in a fresh minimal Debian 12 root
# (`debootstrap --variant=minbase bookworm`, apt's sources as on this machine) it installs the
# package with `apt-get install ./hearthledger_*.deb`, then checks that the package runs no
# install scripts and keeps to its own paths, that `hearthledger --version` answers, that the
# program starts (offscreen) for a new user and makes its owner-only folders and database under
# ~/.local/share/hearthledger, and that the desktop entry and the AppStream metadata validate.
#
# Runs as root: scripts/package-check.sh [PACKAGE] (default: the one scripts/package.sh made).
# Shares the minimal root scripts/fresh-debian-check.sh keeps in $HL_CHECK_CACHE (default
# /var/cache/hearthledger) and makes it when it is missing; HL_CHECK_WORK (default /var/tmp)
# is where the copy is unpacked.
set -euo pipefail

suite=bookworm
cache=${HL_CHECK_CACHE:-/var/cache/hearthledger}
pristine=$cache/$suite-minbase-$(dpkg --print-architecture).tar
start_seconds=10

say() { printf 'package-check: %s\n' "$*" >&2; }
die() {
    say "FAILED: $*"
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "run as root (it makes a Debian root, mounts into it and uses chroot)"
for tool in debootstrap tar findmnt dpkg-deb; do
    command -v "$tool" >/dev/null || die "$tool is missing (apt-get install debootstrap tar util-linux dpkg)"
done
repo=$(cd "$(dirname "$0")/.." && pwd)
deb=${1:-$(ls "$repo"/build/pkg/package/hearthledger_*.deb 2>/dev/null | tail -n 1)}
[ -f "$deb" ] || die "no package: make it with scripts/package.sh or name it"

. "$(dirname "$0")/debian-root.sh"
mirror=$(host_mirror)
[ -n "$mirror" ] || die "apt on this machine has no enabled source for Debian $suite"

# No install scripts: installing writes nothing but the package's own files.
for script in preinst postinst prerm postrm; do
    if dpkg-deb --info "$deb" "$script" >/dev/null 2>&1; then die "the package has a $script script"; fi
done
stray=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' |
    grep -vE '^/usr/(bin/hearthledger|share/hearthledger/|lib/[^/]+/hearthledger/|share/applications/org\.hearthledger\.Hearthledger\.desktop|share/metainfo/org\.hearthledger\.Hearthledger\.metainfo\.xml|share/icons/hicolor/[^/]+/apps/hearthledger\.(png|svg)|share/man/man1/hearthledger\.1\.gz|share/doc/hearthledger/)' || true)
[ -z "$stray" ] || die "files outside the package's own paths: $stray"

work=$(mktemp -d "${HL_CHECK_WORK:-/var/tmp}/hearthledger-package.XXXXXX")
root=$work/root
mounted=()
cleanup() {
    local status=$? i pid target
    set +e
    for pid in /proc/[0-9]*; do
        target=$(readlink "$pid/root" 2>/dev/null) || continue
        case $target in "$root" | "$root"/*) kill -KILL "${pid#/proc/}" 2>/dev/null ;; esac
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}"
    done
    if findmnt --list --noheadings --output TARGET | grep -q "^$root/"; then
        say "something is still mounted under $root: leaving $work in place"
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if [ ! -f "$pristine" ]; then
    say "making a minimal Debian $suite root from $mirror (once per machine)"
    debootstrap --variant=minbase "$suite" "$work/debootstrap" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log" >&2; die "could not make the Debian root"; }
    mkdir -p "$cache"
    tar -C "$work/debootstrap" --numeric-owner --xattrs -cf "$pristine.part" .
    mv "$pristine.part" "$pristine"
    rm -rf --one-file-system "$work/debootstrap"
fi
say "unpacking a fresh copy of $pristine"
mkdir "$root"
tar -C "$root" --numeric-owner --xattrs -xf "$pristine"
rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ]; then cp "$f" "$root$f"; fi
done
grep -rhoE '(Signed-By:|signed-by=)[[:space:]]*/[^] ,]+' "$root/etc/apt/" 2>/dev/null |
    sed -E 's/^(Signed-By:|signed-by=)[[:space:]]*//' | sort -u | while read -r key; do
    if [ -f "$key" ] && [ ! -e "$root$key" ]; then install -D -m 0644 "$key" "$root$key"; fi
done
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mount_in_root() {
    local target=$root$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
}
mount_in_root /proc -t proc proc -o nosuid,noexec,nodev
mount_in_root /sys -t sysfs sys -o nosuid,noexec,nodev,ro
mount_in_root /dev -t devtmpfs udev -o mode=0755,nosuid
mount_in_root /dev/shm -t tmpfs shm -o mode=1777,nosuid,nodev
cp "$deb" "$root/tmp/"

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "$1"
}
as_user() {
    chroot "$root" /usr/sbin/runuser -u reader -- /usr/bin/env -i HOME=/home/reader LANG=C.UTF-8 \
        QT_QPA_PLATFORM=offscreen PATH=/usr/bin:/bin /bin/sh -c "$1"
}

say "apt-get install ./$(basename "$deb")"
in_root "apt-get -q update && apt-get -q install -y ./tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
    { tail -n 30 "$work/install.log" >&2; die "the package did not install"; }
in_root "dpkg -L hearthledger" | grep -q '^/usr/bin/hearthledger$' || die "dpkg -L does not list /usr/bin/hearthledger"

in_root "useradd --create-home reader"
version=$(as_user "hearthledger --version") || die "hearthledger --version failed"
say "hearthledger --version: $version"
[[ $version == "Hearthledger "* ]] || die "unexpected version text"

say "starting the program as a new user"
as_user "exec hearthledger" >"$work/run.log" 2>&1 &
run_pid=$!
sleep "$start_seconds"
kill -0 "$run_pid" 2>/dev/null || { cat "$work/run.log" >&2; die "the program ended within $start_seconds s"; }
data=$root/home/reader/.local/share/hearthledger
[ -f "$data/Hearthledger.db" ] || die "no database in ~/.local/share/hearthledger"
for folder in "$data" "$root/home/reader/.config/hearthledger"; do
    [ "$(stat -c %a "$folder")" = 700 ] || die "${folder#"$root"} is not owner-only ($(stat -c %a "$folder"))"
done
[ "$(stat -c %a "$data/Hearthledger.db")" = 600 ] || die "the database is not owner-only"
# A program that opened its database ends at once, with status 0, on SIGTERM; one showing
# the error that it could not would be killed by the signal.
program=""
for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/exe" 2>/dev/null)" = "$root/usr/bin/hearthledger" ] && program=${pid#/proc/} && break
done
[ -n "$program" ] || die "the program's process is not found"
kill -TERM "$program"
wait "$run_pid" && status=0 || status=$?
[ "$status" = 0 ] || { cat "$work/run.log" >&2; die "the program did not end cleanly on SIGTERM (status $status): it did not open its database"; }
say "the program runs and ends cleanly; its folders are 0700 and the database 0600"

say "validating the desktop entry and the AppStream metadata"
in_root "apt-get -q install -y desktop-file-utils appstream" >>"$work/install.log" 2>&1 ||
    die "could not install desktop-file-utils and appstream"
in_root "desktop-file-validate /usr/share/applications/org.hearthledger.Hearthledger.desktop" ||
    die "desktop-file-validate"
in_root "appstreamcli validate --no-net --pedantic /usr/share/metainfo/org.hearthledger.Hearthledger.metainfo.xml" ||
    die "appstreamcli validate"
say "passed: the package installs, starts and validates on a fresh Debian $suite"
