#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The last lines are CTest's summary; a failing test fails this script.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVIO_BUILD_DIR:-$here/build}

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)"
