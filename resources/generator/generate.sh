#!/usr/bin/env bash
# Regenerates every file under resources/ (and docs/artwork-contact-sheet.png) with the Debian packages
# the generator needs, installing them first when missing. The plug-in's build never runs this.
set -euo pipefail

packages=(python3 python3-cairo python3-pil python3-numpy python3-fonttools fonts-manrope)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -ne 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's own interpreter, where the packages above live (not a python3 that PATH may put first).
exec /usr/bin/python3 "$(dirname "$0")/generate_artwork.py"
