#!/usr/bin/env bash
# Runs a benchmark on a real X display: a private Xvfb (1280 x 800, 24 bits)
# and Qt's xcb platform, so that every paint goes through the window's backing
# store and is flushed to the X server as in the application.
# Usage: bench/run-on-display.sh bench_grid [arguments]   (build dir: ORVIO_BUILD_DIR, default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVIO_BUILD_DIR:-$here/build}
program=$1
shift
[ -x "$build/bench/$program" ] || { echo "build $program first (cmake --build $build --target $program)" >&2; exit 1; }
echo "uptime: $(uptime)"
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/$program" "$@"
