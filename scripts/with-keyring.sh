#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked GNOME keyring,
# so the desktop Secret Service answers QtKeychain. Used by the secret-store tests.
#
# The keyring lives in a throw-away data folder removed afterwards. It is
# unlocked with a throw-away, non-empty password: with an empty one the daemon
# does not create the "login" collection and every store asks a prompter that
# cannot run without a display.
set -euo pipefail
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "dbus-run-session or gnome-keyring-daemon missing" >&2
  exit 1
fi
exec dbus-run-session -- bash -c '
  set -u
  scratch=$(mktemp -d)
  trap "rm -rf \"\$scratch\"" EXIT
  export XDG_DATA_HOME="$scratch/data"
  export XDG_RUNTIME_DIR="$scratch/run"
  mkdir -p -m 0700 "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
  # Every step is bounded by the clock, not by a number of tries: on a busy
  # machine a try takes longer, and one call to a daemon that does not answer
  # would otherwise wait for D-Bus'"'"'s own 25 s.
  limit=90
  call() { timeout 10 dbus-send --session --print-reply --reply-timeout=3000 "$@" 2>/dev/null; }
  if ! printf "%s" "orvio-throwaway-keyring" \
      | timeout "$limit" gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
    echo "gnome-keyring-daemon failed to start" >&2
    exit 1
  fi
  # The daemon answers before it has made the login collection and named it
  # the default one, where the secret store writes: wait for both (a busy
  # machine can take seconds). Without them the daemon asks a prompter to
  # create a new default keyring, whose window takes the keyboard focus.
  # A call to the Secret Service name before the daemon has claimed it would
  # make the bus start a second daemon, one without the password, which never
  # makes the login collection: wait for the name without starting anything
  # (NameHasOwner is answered by the bus itself).
  service=/org/freedesktop/secrets
  owned="" alias="" ready=""
  while [ "$SECONDS" -lt "$limit" ]; do
    if ! call --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true"; then
      sleep 0.05
      continue
    fi
    owned=yes
    alias=$(call --dest=org.freedesktop.secrets $service \
        org.freedesktop.Secret.Service.ReadAlias string:default | grep -o "$service/collection/[a-z_0-9]*" || true)
    if [ "$alias" = "$service/collection/login" ]; then
      ready=yes
      break
    fi
    if call --dest=org.freedesktop.secrets $service/collection/login \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked >/dev/null; then
      call --dest=org.freedesktop.secrets $service \
        org.freedesktop.Secret.Service.SetAlias string:default objpath:$service/collection/login >/dev/null || true
    fi
    sleep 0.05
  done
  if [ -z "$ready" ]; then
    collections=$(call --dest=org.freedesktop.secrets $service org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.Secret.Service string:Collections | grep -o "$service/collection/[a-z_0-9]*" | tr "\n" " ")
    echo "the keyring has no default login collection after ${SECONDS} s" \
      "(service on the bus: ${owned:-no}; default alias: ${alias:-none}; collections: ${collections:-none})" >&2
    exit 1
  fi
  "$@"
' bash "$@"
