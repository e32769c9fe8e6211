#!/usr/bin/env bash
# Installs the Debian packages Mirvel builds, runs and tests with, and any named as arguments.
# Quiet and quick when everything is already present; `apt-get update` runs only when something
# is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  nlohmann-json3-dev libsimdjson-dev libcurl4-openssl-dev libsqlite3-dev libicu-dev
  qt6-base-dev qt6-svg-dev qcoro-qt6-dev libsecret-1-dev libatspi2.0-dev
  libx11-dev libxtst-dev libxi-dev libxfixes-dev libsm-dev libsystemd-dev
  googletest libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth dbus dbus-x11 at-spi2-core openbox xfwm4 xdotool x11-xserver-utils gnome-keyring libsecret-tools
  desktop-file-utils
  clang libclang-rt-14-dev
  fonts-inter
  "$@"
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
