#!/bin/sh
# Kills a program that posts records (tests/faults/postdriver.cpp) with SIGKILL at random
# moments, and after each kill checks that the database passes its integrity check and holds
# every post reported as committed, unchanged.
#   scripts/kill-during-posts.sh [KILLS] [POSTDRIVER] [DATABASE]
# KILLS defaults to 1000; POSTDRIVER and DATABASE (the supplied file) default to those of
# build/rel, else build/asan. One kill in ten comes while the driver opens the database; the
# others come up to HL_KILL_MAX_MS (default 800) after it has opened it.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-1000}
build=$root/build/rel
[ -x "$build/tests/postdriver" ] || build=$root/build/asan
driver=${2:-$build/tests/postdriver}
supplied=${3:-$build/Hearthledger.db}
max_ms=${HL_KILL_MAX_MS:-800}

for file in "$driver" "$supplied"; do
    if [ ! -e "$file" ]; then
        echo "kill-during-posts: $file is missing; build the postdriver target first" >&2
        exit 2
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HEARTHLEDGER_HOME="$work/home"
mkdir -m 700 "$HEARTHLEDGER_HOME"
cp "$supplied" "$HEARTHLEDGER_HOME/Hearthledger.db"
chmod 600 "$HEARTHLEDGER_HOME/Hearthledger.db"
# Two different documents, so that a torn store shows as a mix of both.
head -c 6000000 /dev/urandom >"$work/doc-a"
head -c 6000000 /dev/urandom >"$work/doc-b"
: >"$work/committed"

during_store=0
failures=0
i=0
while [ "$i" -lt "$kills" ]; do
    i=$((i + 1))
    "$driver" run "$work/doc-a" "$work/doc-b" >"$work/run" 2>"$work/run-errors" &
    pid=$!
    delay=$(awk -v seed="$i$$" -v max="$max_ms" 'BEGIN { srand(seed); printf "%.3f", rand() * max / 1000 }')
    if [ $((i % 10)) -ne 0 ]; then
        while kill -0 "$pid" 2>/dev/null && ! grep -q '^opened' "$work/run"; do
            sleep 0.01
        done
    fi
    sleep "$delay"
    if ! kill -KILL "$pid" 2>/dev/null; then
        echo "kill $i: the driver had already ended:" >&2
        cat "$work/run-errors" >&2
        failures=$((failures + 1))
        break
    fi
    wait "$pid" 2>/dev/null || true
    grep -v '^storing\|^opened' "$work/run" >>"$work/committed" || true
    if tail -n 1 "$work/run" | grep -q '^storing'; then
        during_store=$((during_store + 1))
    fi
    if ! "$driver" check "$work/committed" "$work/doc-a" "$work/doc-b" >"$work/check" 2>&1; then
        echo "kill $i after ${delay}s: the check failed:" >&2
        cat "$work/check" >&2
        failures=$((failures + 1))
        break
    fi
done

echo "$i kills ($during_store during a document store), $failures failed: $(cat "$work/check")"
[ "$failures" -eq 0 ]
