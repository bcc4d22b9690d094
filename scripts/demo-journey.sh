#!/usr/bin/env bash
# Walks the viewer's journey through the real application in a virtual X
# display (the end-to-end test tst_e2e_journey: its own stand-in service,
# throw-away settings, caches and keyring) and keeps a screenshot of every
# step with an index page. Prints the folder. Called by run-demo.sh when
# ORVIO_DEMO_JOURNEY=1; ORVIO_JOURNEY_SHOTS_DIR picks the folder.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVIO_BUILD_DIR:-$here/build}
shots=${ORVIO_JOURNEY_SHOTS_DIR:-$build/journey-$(date +%Y%m%d-%H%M%S)}

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tst_e2e_journey orvio-devservice

status=0
ORVIO_JOURNEY_SHOTS_DIR="$shots" QT_QPA_PLATFORM=xcb \
  ORVIO_TEST_SOURCE_DIR="$here" ORVIO_TEST_BINARY_DIR="$build" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  bash "$here/scripts/with-keyring.sh" "$build/tests/e2e/tst_e2e_journey" || status=$?
echo "journey screenshots: $shots (open $shots/index.html)"
exit "$status"
