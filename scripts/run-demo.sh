#!/usr/bin/env bash
# Builds what is missing, starts the stand-in service with its demo catalogue on a
# free loopback port and runs the client against it. Without a display the client
# runs under Xvfb, as the tablet and then as the phone, and screenshots of its
# window are saved (the paths are printed).
#
# Without a display the run is self-contained: a private D-Bus session with a
# throw-away unlocked keyring (the Secret Service of the secret store) and
# throw-away settings. Unless ORVIO_DEMO_SIGN_IN=0, the stand-in's demo account
# is signed in first and kept stored, so the client's start-up shows the
# automatic sign-in from the stored token (loading screen, endpoint list, token
# renewal, the viewer's guides and playlist, then the main frame).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVIO_BUILD_DIR:-$here/build}
shot=${ORVIO_SCREENSHOT:-$build/demo-screenshot.png}
seconds=${ORVIO_DEMO_SECONDS:-12}
# ORVIO_DEMO_JOURNEY=1: walk the viewer's journey instead, one screenshot a step.
if [ "${ORVIO_DEMO_JOURNEY:-0}" != 0 ]; then exec bash "$here/scripts/demo-journey.sh"; fi

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target orvio orvio-devservice orvio-demo-signin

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

# No display: run in a virtual one and take pictures of the window, once as
# the tablet and once as the phone (ORVIO_DEVICE_PROFILE; a --device-profile
# given to this script wins over it for both).
phone_shot="${shot%.png}-phone.png"

# One run of the client as device profile $1; its window is saved as $2, then,
# after a click on the menu button, as $2 with "-menu" before ".png".
shoot() {
  ORVIO_DEVICE_PROFILE="$1" $ORVIO_DEMO_APP &
  local app_pid=$! window=""
  sleep "$ORVIO_DEMO_SECONDS"
  window=$(xdotool search --onlyvisible --name '^Orvio TV$' 2>/dev/null | head -n 1)
  if [ -n "$window" ]; then
    import -window "$window" "$2"
    xdotool mousemove --window "$window" 34 32 click 1 && sleep 1.5 &&
      import -window "$window" "${2%.png}-menu.png"
  else
    echo "no window of the client to picture" >&2
  fi
  # SIGTERM: the client quits as when its window closes.
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
}
# Handed over as text: xvfb-run is a POSIX shell script, which drops exported functions.
export ORVIO_DEMO_SHOOT="$(declare -f shoot)"

export ORVIO_DEMO_APP="${app[*]}" ORVIO_DEMO_SHOT="$shot" ORVIO_DEMO_PHONE_SHOT="$phone_shot"
export ORVIO_DEMO_SECONDS="$seconds"
export ORVIO_DEMO_SIGNIN="$build/app/orvio-demo-signin --endpoints-url https://127.0.0.1:$port/prod.json --ca-file $ca"
export ORVIO_DEMO_SIGN_IN="${ORVIO_DEMO_SIGN_IN:-1}"
rm -f "$shot" "${shot%.png}-menu.png" "$phone_shot" "${phone_shot%.png}-menu.png"
bash "$here/scripts/with-keyring.sh" bash -c '
  set -u
  export XDG_CONFIG_HOME="$XDG_DATA_HOME/config"
  mkdir -p -m 0700 "$XDG_CONFIG_HOME"
  if [ "$ORVIO_DEMO_SIGN_IN" != 0 ]; then
    ORVIO_DEMO_PASSWORD=demo1234 $ORVIO_DEMO_SIGNIN demo || echo "demo sign-in failed; starting signed out" >&2
  fi
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
    eval \"\$ORVIO_DEMO_SHOOT\"
    shoot tablet \"\$ORVIO_DEMO_SHOT\"
    shoot phone \"\$ORVIO_DEMO_PHONE_SHOT\"
  "
'
for picture in "$shot" "${shot%.png}-menu.png" "$phone_shot" "${phone_shot%.png}-menu.png"; do
  if [ -f "$picture" ]; then echo "screenshot saved to $picture"; fi
done
