#!/bin/bash
# Checks that the README's two commands work on a fresh, minimal Debian 12: in a new
# `debootstrap --variant=minbase bookworm` root with the same apt sources as this machine, it
# clones this repository at HEAD, runs scripts/run.sh (the program must still be running a
# few seconds after it starts) and then scripts/test.sh (every test must pass).
#
# Runs as root. The minimal root is made once per machine and kept, untouched, as a tarball in
# $HL_CHECK_CACHE; every check unpacks a new copy of it and removes that copy afterwards, so no
# check ever sees what an earlier build left behind.
#
# The packages come from the archive apt on this machine is configured to use for the suite;
# with no such source the check stops before it starts.
#
# Settings (environment): HL_CHECK_CACHE (default /var/cache/hearthledger), HL_CHECK_WORK
# (where the copy is unpacked, default /var/tmp), HL_CHECK_START_SECONDS (how long the program
# must stay up, default 10), HL_CHECK_KEEP=1 (keep the root after the check, for a look inside).
set -euo pipefail

suite=bookworm
cache=${HL_CHECK_CACHE:-/var/cache/hearthledger}
pristine=$cache/$suite-minbase-$(dpkg --print-architecture).tar
start_seconds=${HL_CHECK_START_SECONDS:-10}
attempts=3

say() { printf 'fresh-debian-check: %s\n' "$*" >&2; }
die() {
    say "FAILED: $*"
    exit 1
}

[ "$(id -u)" -eq 0 ] || die "run as root (it makes a Debian root, mounts into it and uses chroot)"
for tool in debootstrap git tar findmnt; do
    command -v "$tool" >/dev/null || die "$tool is missing (apt-get install debootstrap git tar util-linux)"
done

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
head=$(git -C "$repo" rev-parse HEAD)
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
    say "note: uncommitted changes in $repo are not part of the check (it uses HEAD, $head)"

. "$(dirname "$0")/debian-root.sh"
mirror=$(host_mirror)
[ -n "$mirror" ] ||
    die "apt on this machine has no enabled source for Debian $suite (in /etc/apt/sources.list or /etc/apt/sources.list.d/): the fresh root is made from the archive apt uses here, so add one first"

work=$(mktemp -d "${HL_CHECK_WORK:-/var/tmp}/hearthledger-check.XXXXXX")
root=$work/root
mounted=()

# Ends every process whose root is inside the check's root (the program, a test's X server).
stop_processes_in_root() {
    local pid target
    for pid in /proc/[0-9]*; do
        target=$(readlink "$pid/root" 2>/dev/null) || continue
        case $target in "$root" | "$root"/*) kill -KILL "${pid#/proc/}" 2>/dev/null || true ;; esac
    done
}

cleanup() {
    local status=$? i
    set +e
    stop_processes_in_root
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}"
    done
    if findmnt --list --noheadings --output TARGET | grep -q "^$root/"; then
        say "something is still mounted under $root: leaving $work in place"
    elif [ "${HL_CHECK_KEEP:-0}" = 1 ]; then
        say "the root is kept in $root"
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

retry() {
    local what=$1 i
    shift
    for ((i = 1; i <= attempts; i++)); do
        "$@" && return 0
        if [ "$i" -lt "$attempts" ]; then
            say "$what failed (attempt $i of $attempts), trying again in $((i * 20)) s"
            sleep $((i * 20))
        fi
    done
    return 1
}

bootstrap() {
    rm -rf --one-file-system "$work/debootstrap"
    debootstrap --variant=minbase "$suite" "$work/debootstrap" "$mirror" >"$work/debootstrap.log" 2>&1
}

make_pristine() {
    say "making a minimal Debian $suite root from $mirror (once per machine)"
    if ! retry "debootstrap" bootstrap; then
        tail -n 20 "$work/debootstrap.log" >&2
        die "could not make the Debian root: the package archive $mirror could not be reached or refused the download (log above)"
    fi
    mkdir -p "$cache"
    tar -C "$work/debootstrap" --numeric-owner --xattrs -cf "$pristine.part" .
    mv "$pristine.part" "$pristine"
    rm -rf --one-file-system "$work/debootstrap"
}

[ -f "$pristine" ] || make_pristine
say "unpacking a fresh copy of $pristine"
mkdir "$root"
tar -C "$root" --numeric-owner --xattrs -xf "$pristine"

# apt's sources and the keys they name, as on this machine.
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
mount_in_root /dev/pts -t devpts devpts -o mode=0620,gid=5,nosuid,noexec,newinstance,ptmxmode=0666
mount_in_root /dev/shm -t tmpfs shm -o mode=1777,nosuid,nodev

src=/root/hearthledger
say "cloning $repo at $head"
git clone -q --no-local --no-checkout "$repo" "$root$src"
git -C "$root$src" fetch -q "$repo" HEAD
git -C "$root$src" checkout -q --detach "$head"

in_root=(chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c)
checked=$(date +%s)

# The first command alone: installs, builds and starts the program. It counts as started when
# the program (run.sh ends by exec-ing it) is still running after a few seconds.
say "scripts/run.sh"
"${in_root[@]}" "cd $src && exec scripts/run.sh" &
run_pid=$!
started=""
while kill -0 "$run_pid" 2>/dev/null; do
    if [ -z "$started" ]; then
        case $(readlink "/proc/$run_pid/exe" 2>/dev/null) in
        */build/release/hearthledger) started=$(date +%s) ;;
        esac
    elif [ $(($(date +%s) - started)) -ge "$start_seconds" ]; then
        break
    fi
    sleep 1
done
if [ -z "$started" ] || ! kill -0 "$run_pid" 2>/dev/null; then
    wait "$run_pid" && status=0 || status=$?
    [ -n "$started" ] && die "the program started but ended within $start_seconds s (exit status $status)"
    die "scripts/run.sh stopped before the program started (exit status $status)"
fi
say "the program is still running after $start_seconds s: ending it"
kill -TERM "$run_pid"
for _ in 1 2 3 4 5; do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 1
done
kill -KILL "$run_pid" 2>/dev/null || true
wait "$run_pid" || true
stop_processes_in_root
run_seconds=$((started - checked))

# The second command in the same root, after the first.
say "scripts/test.sh"
began=$(date +%s)
"${in_root[@]}" "cd $src && exec scripts/test.sh" || die "scripts/test.sh failed"
say "passed: both commands work on a fresh Debian $suite"
say "times: scripts/run.sh to a running program $run_seconds s, scripts/test.sh $(($(date +%s) - began)) s"
