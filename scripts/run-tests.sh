#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The last lines are CTest's summary, then a "rerun: <test> ..." line for each
# test that passed only on its rerun; a failing test fails this script.
#
#   bash scripts/run-tests.sh                              # build/ (ORVIO_BUILD_DIR)
#   bash scripts/run-tests.sh --sanitize address,undefined # build-asan/, sanitizers on
#   bash scripts/run-tests.sh --sanitize thread            # build-tsan/, label "tsan" only
#
# With --sanitize LIST every target is built with those sanitizers
# (ORVIO_SANITIZE) in a build folder of its own, and a report fails the test
# that made it: the undefined-behaviour sanitizer halts at its first finding,
# and leaks are reported at exit except those inside OpenSSL's per-thread
# state (scripts/lsan-openssl.supp, which names OpenSSL only). The thread
# sanitizer builds and runs only the tests labelled "tsan" (the call road,
# images, caches, session and playback: see cmake/Orvio.cmake); its
# suppressions (tests/toolkit/tsan.supp) name only libraries not built with it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

sanitize=""
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=${2:?"--sanitize needs a list, e.g. address,undefined"}
  shift 2
fi
[ $# -eq 0 ] || { echo "usage: $0 [--sanitize address,undefined|thread]" >&2; exit 2; }

# Prints one line per test that failed and then passed on a rerun, read from
# CTest's log of the run (every run of every test, in the order they ended):
# a rerun keeps a flaky test from failing the suite, and this keeps it seen.
report_reruns() {
  local log=$1
  [ -f "$log" ] || return 0
  awk '
    /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; ended = 0; passed = 0; next }
    /^<end of output>$/ { ended = 1; next }
    ended && /^Test Passed\.$/ { passed = 1; next }
    name != "" && index($0, "\"" name "\" end time:") == 1 {
      if (!(name in runs)) order[++count] = name
      runs[name]++
      if (!passed) failures[name]++
      last[name] = passed
      name = ""
    }
    END {
      for (i = 1; i <= count; ++i) {
        t = order[i]
        if (failures[t] > 0 && last[t])
          printf "rerun: %s failed %s and passed on rerun\n", t, failures[t] == 1 ? "once" : failures[t] " times"
      }
    }
  ' "$log"
}

bash "$here/scripts/install-deps.sh"
if [ -z "$sanitize" ]; then
  build=${ORVIO_BUILD_DIR:-$here/build}
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  case "$sanitize" in
    *thread*) build=$here/build-tsan ;;
    *) build=$here/build-asan ;;
  esac
  # The benchmarks are not run under the sanitizers: not built there either.
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIO_SANITIZE="$sanitize" \
    -DORVIO_BUILD_BENCH=OFF >/dev/null
  export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$here/scripts/lsan-openssl.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$here/tests/toolkit/tsan.supp"
fi
case "$sanitize" in
  *thread*) cmake --build "$build" -j"$(nproc)" --target orvio_tsan_tests ;;
  *) cmake --build "$build" -j"$(nproc)" ;;
esac
cd "$build"
if [ -z "$sanitize" ]; then
  # A test that failed runs once more: a few screen tests wait for answers of
  # the stand-in and can run out of their waits when the machine is busy. A
  # test that fails twice fails the run; one that passed on its rerun is named.
  status=0
  ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2 || status=$?
  report_reruns "$build/Testing/Temporary/LastTest.log"
  exit "$status"
else
  # Under the sanitizers everything runs several times slower, and the tests
  # that wait for the stand-in or for libmpv can run out of their waits on a
  # busy machine: half the cores, and a test that failed runs again (up to
  # three times). A sanitizer report is not a matter of timing: it fails
  # every run of its test. The tests that need a real X display and GL
  # (label "display") run in the plain pass only: the X, GL and font
  # libraries they load are not built with the sanitizers and keep memory
  # to the end of the process.
  case "$sanitize" in
    *thread*) only=(-L tsan) ;;
    *) only=() ;;
  esac
  status=0
  ctest --output-on-failure -j"$(( ($(nproc) + 1) / 2 ))" --repeat until-pass:3 -LE display "${only[@]}" || status=$?
  report_reruns "$build/Testing/Temporary/LastTest.log"
  exit "$status"
fi
