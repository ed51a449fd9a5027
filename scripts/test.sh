#!/usr/bin/env bash
# Builds Quorvane with its tests and runs the whole suite headless, under a virtual X display
# with Mesa's software OpenGL; then builds the plug-in and the tests for aarch64 and runs them under
# qemu's user-mode emulator (the tests left out there are named in tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --tests
./scripts/install-deps-aarch64.sh
juce_dir=$(./scripts/fetch-juce.sh)

# Every build, the framework's helper tool too (built by the configure step), uses all cores. The
# helper tool is the same host program in both configurations: ccache hands it over when the build
# folder is left out of the cache key.
export CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)"
export CCACHE_NOHASHDIR=1

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORVANE_JUCE_DIR="$juce_dir"
cmake --build build

# The aarch64 configuration builds what its tests need: the bundle and the test programs, no benchmark.
cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
      -DQUORVANE_JUCE_DIR="$juce_dir" -DQUORVANE_BUILD_BENCHMARKS=OFF
cmake --build build-aarch64

# The thread-sanitised tests need the address-space randomisation that GCC 12's runtime supports.
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
    sysctl -q -w vm.mmap_rnd_bits=28 || echo "warning: could not lower vm.mmap_rnd_bits for ThreadSanitizer" >&2
fi

# The on-screen tests share one X display (pointer, keyboard focus, what the screen shows), so the
# tests run one at a time. Both runs go ahead; the command fails when either failed.
export LIBGL_ALWAYS_SOFTWARE=1
status=0
for build in build build-aarch64; do
    echo "== tests of $build"
    xvfb-run -a -s "-screen 0 1920x1080x24" \
        ctest --test-dir "$build" --output-on-failure || status=1
done
exit "$status"
