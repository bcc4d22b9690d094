#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked GNOME keyring,
# so the desktop Secret Service answers QtKeychain. Used by the secret-store tests.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "dbus-run-session or gnome-keyring-daemon missing" >&2
  exit 1
fi
exec dbus-run-session -- bash -c '
  export XDG_DATA_HOME=$(mktemp -d)
  echo -n "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  "$@"
' bash "$@"
