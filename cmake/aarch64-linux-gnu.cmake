# Cross build for 64-bit Arm Linux with Debian's cross toolchain (crossbuild-essential-arm64) against the
# multiarch arm64 libraries; the built programs run under qemu's user-mode emulator.
# scripts/install-deps-aarch64.sh installs all of it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# The emulator finds the multiarch arm64 C library on its own; pointing it at the cross toolchain's copy
# (-L /usr/aarch64-linux-gnu) would mix two revisions of it.
find_program(QUORVANE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${QUORVANE_QEMU_AARCH64}")

# The framework's build-tool bootstrap clears the pkg-config environment of this CMake run, so the triplet's
# pkg-config, which looks only at the arm64 libraries, is named here.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
