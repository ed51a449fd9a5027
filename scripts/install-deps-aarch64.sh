#!/usr/bin/env bash
# Installs, when missing, what the aarch64 build and its tests under user-mode emulation need: Debian's cross
# toolchain, qemu's user-mode emulator, and the arm64 (multiarch) packages of every library the build links
# and the tests load. Adds arm64 to dpkg's architectures; the machine's apt sources stay as they are.
# Installing the arm64 libraries may upgrade their host (amd64) twins to the same Debian revision, which
# multiarch requires.
set -euo pipefail
source "$(dirname "$0")/apt-get-waiting.sh"

host_packages=(crossbuild-essential-arm64 qemu-user pkg-config)
arm64_packages=(
    libc6-dev libasound2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev
    libgl1-mesa-dev libpng-dev libjpeg-dev zlib1g-dev
    libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libtsan2 libgl1-mesa-dri
)

packages=("${host_packages[@]}")
for p in "${arm64_packages[@]}"; do
    packages+=("$p:arm64")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

needs_update=0
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
    needs_update=1
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt_get update -qq
if [[ "$(apt-cache policy libc6:arm64)" != *"Candidate: "[0-9]* ]]; then
    echo "the apt sources offer no arm64 packages" >&2
    exit 1
fi
apt_get install -y -qq --no-install-recommends "${missing[@]}"
