#!/usr/bin/env bash
# Start-up benchmark: from starting the `orvio` process to the home screen's
# rows first painted, with warm caches, signed in, the stand-in service on
# loopback and a real window under Xvfb. The application logs
# "orvio: home rows first painted at <ms since 1970>" once; this launcher
# takes the time just before it starts the process and reads that line.
# The baseline, bench_startup_baseline (a minimal Qt Widgets program linked to
# the same Qt and libmpv), is started and timed to its first paint the same
# way ("baseline: first painted at ..."), its runs alternating with the
# client's so that the machine's load touches both alike.
# One warm-up run of each fills the caches; then prints each side's runs,
# their medians and the ratio client / baseline.
# Usage: bench/bench_startup.sh [runs]   (build dir: ORVIO_BUILD_DIR, default build/;
#        ORVIO_BENCH_CLIENT=path times another `orvio` binary, e.g. one built from main)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVIO_BUILD_DIR:-$here/build}
runs=${1:-10}
for target in app/orvio app/orvio-demo-signin devservice/orvio-devservice bench/bench_startup_baseline; do
  [ -x "$build/$target" ] || { echo "build $target first (cmake --build $build --target $(basename $target))" >&2; exit 1; }
done

ca="$build/devservice/certs/ca.pem"
service_log=$(mktemp)
# The stand-in ends with this shell however it ends: the trap on a normal end
# or a signal, --parent-pid on anything else (a SIGKILL).
"$build/devservice/orvio-devservice" --port 0 --parent-pid $$ \
  --cert "$build/devservice/certs/server.pem" --key "$build/devservice/certs/server.key" \
  --data "$here/devservice/catalogue" >"$service_log" 2>&1 &
service_pid=$!
cleanup() { kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -f "$service_log"; }
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's#.*listening on https://127.0.0.1:\([0-9]*\).*#\1#p' "$service_log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in service did not start" >&2; exit 1; }

client_binary=${ORVIO_BENCH_CLIENT:-$build/app/orvio}
export ORVIO_BENCH_APP="$client_binary --endpoints-url https://127.0.0.1:$port/prod.json --ca-file $ca"
export ORVIO_BENCH_BASELINE="$build/bench/bench_startup_baseline"
export ORVIO_BENCH_SIGNIN="$build/app/orvio-demo-signin --endpoints-url https://127.0.0.1:$port/prod.json --ca-file $ca"
export ORVIO_BENCH_RUNS="$runs"
# A private keyring, settings and caches; the sign-in is stored once.
bash "$here/scripts/with-keyring.sh" bash -c '
  set -u
  export XDG_CONFIG_HOME="$XDG_DATA_HOME/config" XDG_CACHE_HOME="$XDG_DATA_HOME/cache"
  mkdir -p -m 0700 "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  ORVIO_DEMO_PASSWORD=demo1234 $ORVIO_BENCH_SIGNIN demo >/dev/null 2>&1 || { echo "sign-in failed" >&2; exit 1; }
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    # one_run COMMAND PATTERN: ms from starting COMMAND to its line PATTERN.
    one_run() {
      log=\$(mktemp)
      start=\$(date +%s%3N)
      \$1 2>\"\$log\" >/dev/null &
      pid=\$!
      line=\"\"
      for _ in \$(seq 1 2000); do
        line=\$(grep -m1 \"\$2\" \"\$log\" || true)
        [ -n \"\$line\" ] && break
        sleep 0.005
      done
      kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
      rm -f \"\$log\"
      [ -n \"\$line\" ] || { echo timeout; return; }
      stamp=\${line##* at }
      echo \$(( \${stamp% ms} - start ))
    }
    client() { one_run \"\$ORVIO_BENCH_APP\" \"home rows first painted at\"; }
    baseline() { one_run \"\$ORVIO_BENCH_BASELINE\" \"baseline: first painted at\"; }
    median() { sorted=(\$(printf \"%s\\n\" \"\$@\" | sort -n)); echo \${sorted[\$(( \${#sorted[@]} / 2 ))]}; }
    client >/dev/null     # warm-up: fills the reply and picture caches
    baseline >/dev/null
    times=()
    bases=()
    for i in \$(seq 1 \$ORVIO_BENCH_RUNS); do times+=(\$(client)); bases+=(\$(baseline)); done
    echo \"process start to home rows first painted (ms), \$ORVIO_BENCH_RUNS runs: \${times[*]}\"
    echo \"baseline, start to first paint (ms), \$ORVIO_BENCH_RUNS runs:        \${bases[*]}\"
    c=\$(median \"\${times[@]}\")
    b=\$(median \"\${bases[@]}\")
    sorted=(\$(printf \"%s\\n\" \"\${times[@]}\" | sort -n))
    r=\$(( (c * 200 / b + 1) / 2 ))   # hundredths, rounded
    echo \"client median \$c ms (min \${sorted[0]}, max \${sorted[-1]}); baseline median \$b ms; ratio \$(( r / 100 )).\$(printf %02d \$(( r % 100 ))) (target <= 2.0)\"
  "
'
