#!/usr/bin/env bash
# Installs the Debian packages that building and testing Quorvane needs, when missing.
set -euo pipefail
source "$(dirname "$0")/apt-get-waiting.sh"

packages=(
    build-essential cmake pkg-config dpkg-dev ccache
    libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev
    libgl1-mesa-dev libpng-dev libjpeg-dev zlib1g-dev
    libflac-dev libvorbis-dev libogg-dev
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(xvfb xauth libgl1-mesa-dri libgtest-dev libbenchmark-dev clang)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
