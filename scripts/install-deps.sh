#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Quick when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libglm-dev libgl1-mesa-dri libegl1-mesa-dev libgles-dev
  libimgui-dev fonts-dejavu-core
  libbullet-dev libenet-dev libhiredis-dev redis-server nlohmann-json3-dev libssl-dev openssl libstb-dev
  libopenal-dev libspdlog-dev libfmt-dev libtinygltf-dev
  clang libclang-rt-14-dev
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
