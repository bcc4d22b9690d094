#!/usr/bin/env bash
# Start-up benchmark: from starting the `orvio` process to the home screen's
# rows first painted, with warm caches, signed in, the stand-in service on
# loopback and a real window under Xvfb. The application logs
# "orvio: home rows first painted at <ms since 1970>" once; this launcher
# takes the time just before it starts the process and reads that line.
# The baseline, bench_startup_baseline, does the first screen's visible work
# without libmpv (which the client loads only once its home is painted) and
# without the service: a 1024 x 768 window, a header text in the bundled fonts
# and 30 covers (fetched from the stand-in into a folder before the runs)
# decoded from disk and smooth-scaled. It is started and timed to its first
# paint showing them ("baseline: first painted at ...") the same way, its runs
# alternating with the client's so that the machine's load touches both alike.
# Each run also reads the process's resident memory (VmRSS) half a second
# after its line (the client at home, the baseline with its tiles).
# One warm-up run of each fills the caches; then prints each side's runs,
# their medians, the ratio client / baseline and the resident memory.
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
covers=$(mktemp -d)
cleanup() { kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -f "$service_log"; rm -rf "$covers"; }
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

# 30 covers as the home rows fetch them, on disk for the baseline.
for nid in $(seq 1001 1030); do
  curl -sf --cacert "$ca" -o "$covers/$nid.png" "https://127.0.0.1:$port/images/cover/$nid/214x306.png" \
    || { echo "could not fetch the covers for the baseline" >&2; exit 1; }
done

client_binary=${ORVIO_BENCH_CLIENT:-$build/app/orvio}
export ORVIO_BENCH_APP="$client_binary --endpoints-url https://127.0.0.1:$port/prod.json --ca-file $ca"
export ORVIO_BENCH_BASELINE="$build/bench/bench_startup_baseline $covers"
export ORVIO_BENCH_SIGNIN="$build/app/orvio-demo-signin --endpoints-url https://127.0.0.1:$port/prod.json --ca-file $ca"
export ORVIO_BENCH_RUNS="$runs"
# A private keyring, settings and caches; the sign-in is stored once.
bash "$here/scripts/with-keyring.sh" bash -c '
  set -u
  export XDG_CONFIG_HOME="$XDG_DATA_HOME/config" XDG_CACHE_HOME="$XDG_DATA_HOME/cache"
  mkdir -p -m 0700 "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  ORVIO_DEMO_PASSWORD=demo1234 $ORVIO_BENCH_SIGNIN demo >/dev/null 2>&1 || { echo "sign-in failed" >&2; exit 1; }
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    # one_run COMMAND PATTERN: ms from starting COMMAND to its line PATTERN,
    # and its resident memory (kB) half a second later.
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
      rss=0
      if [ -n \"\$line\" ]; then
        sleep 0.5
        rss=\$(sed -n \"s/^VmRSS:[[:space:]]*\\([0-9]*\\) kB/\\1/p\" /proc/\$pid/status 2>/dev/null || echo 0)
      fi
      kill \$pid 2>/dev/null; wait \$pid 2>/dev/null
      rm -f \"\$log\"
      [ -n \"\$line\" ] || { echo timeout 0; return; }
      stamp=\${line##* at }
      echo \$(( \${stamp% ms} - start )) \${rss:-0}
    }
    client() { one_run \"\$ORVIO_BENCH_APP\" \"home rows first painted at\"; }
    baseline() { one_run \"\$ORVIO_BENCH_BASELINE\" \"baseline: first painted at\"; }
    median() { sorted=(\$(printf \"%s\\n\" \"\$@\" | sort -n)); echo \${sorted[\$(( \${#sorted[@]} / 2 ))]}; }
    client >/dev/null     # warm-up: fills the reply and picture caches
    baseline >/dev/null
    times=(); bases=(); crss=(); brss=()
    for i in \$(seq 1 \$ORVIO_BENCH_RUNS); do
      read -r t m < <(client); times+=(\$t); crss+=(\$m)
      read -r t m < <(baseline); bases+=(\$t); brss+=(\$m)
    done
    echo \"uptime: \$(uptime)\"
    echo \"process start to home rows first painted (ms), \$ORVIO_BENCH_RUNS runs: \${times[*]}\"
    echo \"baseline, start to its 30 tiles first painted (ms), \$ORVIO_BENCH_RUNS runs: \${bases[*]}\"
    c=\$(median \"\${times[@]}\")
    b=\$(median \"\${bases[@]}\")
    sorted=(\$(printf \"%s\\n\" \"\${times[@]}\" | sort -n))
    r=\$(( (c * 200 / b + 1) / 2 ))   # hundredths, rounded
    echo \"client median \$c ms (min \${sorted[0]}, max \${sorted[-1]}); baseline median \$b ms; ratio \$(( r / 100 )).\$(printf %02d \$(( r % 100 ))) (target <= 1.3)\"
    echo \"resident memory 0.5 s after the line (median): client at home \$(( \$(median \"\${crss[@]}\") / 1024 )) MB, baseline \$(( \$(median \"\${brss[@]}\") / 1024 )) MB\"
  "
'
