#!/usr/bin/env bash
# Builds Quorvane with its tests and runs the whole suite headless, under a virtual X display
# with Mesa's software OpenGL.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tests
juce_dir=$(./scripts/fetch-juce.sh)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_JUCE_DIR="$juce_dir"
cmake --build build --parallel "$(nproc)"

# The thread-sanitised tests need the address-space randomisation that GCC 12's runtime supports.
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
    sysctl -q -w vm.mmap_rnd_bits=28 || echo "warning: could not lower vm.mmap_rnd_bits for ThreadSanitizer" >&2
fi

# The on-screen tests share one X display (pointer, keyboard focus, what the screen shows), so the
# tests run one at a time.
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure
