#!/usr/bin/env bash
# Builds Quorvane with its tests and runs the whole suite headless, under a virtual X display
# with Mesa's software OpenGL.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tests
juce_dir=$(./scripts/fetch-juce.sh)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_JUCE_DIR="$juce_dir"
cmake --build build --parallel "$(nproc)"

export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure --parallel "$(nproc)"
