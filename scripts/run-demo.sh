#!/usr/bin/env bash
# Builds what is missing, starts the stand-in service with its demo catalogue on a
# free loopback port and runs the client against it. Without a display the client
# runs under Xvfb and a screenshot of its window is saved (the path is printed).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVIO_BUILD_DIR:-$here/build}
shot=${ORVIO_SCREENSHOT:-$build/demo-screenshot.png}
seconds=${ORVIO_DEMO_SECONDS:-12}

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvio orvio-devservice

ca="$build/devservice/certs/ca.pem"
service_log=$(mktemp)
"$build/devservice/orvio-devservice" --port 0 \
  --cert "$build/devservice/certs/server.pem" --key "$build/devservice/certs/server.key" \
  --data "$here/devservice/catalogue" >"$service_log" 2>&1 &
service_pid=$!
cleanup() { kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; rm -f "$service_log"; }
trap cleanup EXIT

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's#.*listening on https://127.0.0.1:\([0-9]*\).*#\1#p' "$service_log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$service_pid" 2>/dev/null || { cat "$service_log"; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "the stand-in service did not start" >&2; cat "$service_log"; exit 1; }
echo "stand-in service on https://127.0.0.1:$port"

app=("$build/app/orvio" --endpoints-url "https://127.0.0.1:$port/prod.json" --ca-file "$ca" "$@")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${app[@]}"
  exit $?
fi

# No display: run in a virtual one and take a picture of the screen.
export ORVIO_DEMO_APP="${app[*]}" ORVIO_DEMO_SHOT="$shot" ORVIO_DEMO_SECONDS="$seconds"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  $ORVIO_DEMO_APP &
  app_pid=$!
  sleep "$ORVIO_DEMO_SECONDS"
  import -window root "$ORVIO_DEMO_SHOT"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
'
echo "screenshot saved to $shot"
