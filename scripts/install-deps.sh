#!/usr/bin/env bash
# Installs the Debian packages the client, its stand-in service and its tests need.
# Does nothing when they are all present; otherwise runs apt-get update first.
# Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools qt6-pdf-dev
  qtkeychain-qt6-dev libmpv-dev
  libcpp-httplib-dev libssl-dev openssl ffmpeg libcurl4-openssl-dev
  protobuf-compiler libprotobuf-dev
  xvfb xauth x11-utils xdotool imagemagick libxcb1-dev
  gnome-keyring dbus dbus-x11 libsecret-tools
  fonts-dejavu-core fonts-lato
)
# More packages a step needs besides these, as arguments (the fuzz step: clang).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
