#!/usr/bin/env bash
# Fetches the framework source (Debian's juce 8.0.6+ds-2 from trixie, with Debian's
# patches applied) into a cache folder outside the repository and prints its path.
# The machine's own apt configuration is left untouched: a private sources list and
# lists folder are used, with the mirror taken from the machine's own apt sources.
set -euo pipefail

JUCE_VERSION="8.0.6+ds-2"
CACHE_ROOT="${QUORVANE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane}"
DEST="$CACHE_ROOT/juce-$JUCE_VERSION"

if [ -f "$DEST/.quorvane-ok" ]; then
    echo "$DEST"
    exit 0
fi

command -v dpkg-source >/dev/null || { echo "dpkg-source missing (package dpkg-dev)" >&2; exit 1; }

mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { echo "no Debian mirror found in the apt sources" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/parts" "$work/dl"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"

apt_opts=(-o "Dir::Etc::sourcelist=$work/sources.list"
          -o "Dir::Etc::sourceparts=$work/parts"
          -o "Dir::State::Lists=$work/lists"
          -o "APT::Get::List-Cleanup=0")

apt-get "${apt_opts[@]}" update >&2
(cd "$work/dl" && apt-get "${apt_opts[@]}" source --download-only "juce=$JUCE_VERSION" >&2)

dsc="$work/dl/juce_$JUCE_VERSION.dsc"
[ -f "$dsc" ] || { echo "juce_$JUCE_VERSION.dsc was not downloaded" >&2; exit 1; }
grep -q "^Version: $JUCE_VERSION\$" "$dsc" || { echo "unexpected juce version in $dsc" >&2; exit 1; }

rm -rf "$DEST"
mkdir -p "$CACHE_ROOT"
dpkg-source -x "$dsc" "$DEST" >&2
grep -q 'VERSION 8.0.6' "$DEST/CMakeLists.txt" || { echo "unpacked tree is not JUCE 8.0.6" >&2; exit 1; }
touch "$DEST/.quorvane-ok"
echo "$DEST"
