#!/usr/bin/env bash
# Builds Quorvane on Debian 12 and installs Quorvane.vst3 into ~/.vst3, where Linux hosts look for VST3 plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
juce_dir=$(./scripts/fetch-juce.sh)

cmake -S . -B build-plugin -DCMAKE_BUILD_TYPE=Release -DQUORVANE_JUCE_DIR="$juce_dir" \
      -DQUORVANE_BUILD_TESTS=OFF -DQUORVANE_BUILD_BENCHMARKS=OFF
cmake --build build-plugin --target Quorvane_VST3 --parallel "$(nproc)"

bundle=build-plugin/Quorvane_artefacts/Release/VST3/Quorvane.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quorvane.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quorvane.vst3"
