#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang-14, address and
# undefined-behaviour sanitizers) in build-fuzz/ and runs each for a short
# time from its committed seed corpus (fuzz/corpus/<target>/), copied to a
# temporary folder so that a run leaves the checkout as it was. A crash, a
# sanitizer report, a leak, an input that runs over 10 s or memory over
# 2 GiB fails the script; the input that did it and the target's log stay in
# build-fuzz/findings/<target>/, and the log's end is printed.
#
#   bash scripts/run-fuzz.sh
#
# ORVIO_FUZZ_SECONDS: time each target runs (60); ORVIO_FUZZ_JOBS: targets
# run at once (3); ORVIO_BUILD_JOBS: compile jobs (the number of cores).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-fuzz
seconds=${ORVIO_FUZZ_SECONDS:-60}
jobs=${ORVIO_FUZZ_JOBS:-3}
targets=(fuzz_models fuzz_replies fuzz_castdispatch fuzz_deeplinks fuzz_mdns fuzz_castframes)

# clang and its sanitizer and fuzzer runtimes, from Debian, besides the client's packages.
bash "$here/scripts/install-deps.sh" clang-14 libclang-rt-14-dev

CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVIO_BUILD_FUZZ=ON -DORVIO_BUILD_TESTS=OFF -DORVIO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${ORVIO_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

export UBSAN_OPTIONS="print_stacktrace=1"
findings=$build/findings
rm -rf "$findings"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# One target: its corpus copied, its dictionary when it has one; the exit
# status goes to $results/<target>.
fuzz_one() {
  local target=$1 dict=() corpus
  case "$target" in
    fuzz_models | fuzz_replies) dict=(-dict="$here/fuzz/models.dict") ;;
    fuzz_castdispatch) dict=(-dict="$here/fuzz/castdispatch.dict") ;;
  esac
  corpus=$(mktemp -d)
  cp "$here/fuzz/corpus/$target/"* "$corpus/"
  mkdir -p "$findings/$target"
  local status=0
  (cd "$findings/$target" &&
    "$build/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$target/" "$corpus" >log 2>&1) || status=$?
  echo "$status" >"$results/$target"
  rm -rf "$corpus"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  fuzz_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  log=$findings/$target/log
  if [ "$(cat "$results/$target")" != 0 ]; then
    tail -n 60 "$log"
    echo "$target: FAILED (input and log in $findings/$target/)" >&2
    failed=1
  else
    echo "$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') inputs in ${seconds} s, no finding"
    rm -rf "${findings:?}/$target"
  fi
done
exit "$failed"
