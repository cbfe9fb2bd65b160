#!/usr/bin/env bash
# Installs, with apt-get, only the Debian packages that the build and tests
# need and that are missing. Further package names may be given (CI's tools).
set -euo pipefail

packages=(g++ make cmake pkg-config libgtest-dev libbenchmark-dev libsdl2-dev libpng-dev libopenexr-dev libstb-dev
  nlohmann-json3-dev libtinyobjloader-dev assimp-testmodels libembree-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: missing Debian packages: ${missing[*]}" >&2
  echo "setup: install them as root (apt-get install ${missing[*]}) and run make again" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
