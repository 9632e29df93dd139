#!/bin/sh
# Formats every C++ source of the project in place with the project's .clang-format.
set -e
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format -i
