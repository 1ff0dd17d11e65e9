#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds and runs with (as root, or through sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git lld
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libcli11-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libopenal-dev fonts-dejavu-core
  libgl1-mesa-dri libegl1 libgles-dev
  libcurl4-openssl-dev libpugixml-dev libcpp-httplib-dev
  libdbus-1-dev dbus-daemon
  clang libclang-rt-14-dev
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
