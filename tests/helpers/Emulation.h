#pragma once

namespace TestHelpers
{
    // The aarch64 build of the tests runs under a user-mode emulator, where everything (software
    // OpenGL above all) runs several times slower. Waits for something to happen get this much more
    // time there; natively they are as written.
#if QUORVANE_UNDER_EMULATION
    inline constexpr int emulatedSlowdown = 5;
#else
    inline constexpr int emulatedSlowdown = 1;
#endif
} // namespace TestHelpers
