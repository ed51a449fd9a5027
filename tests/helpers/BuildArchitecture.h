#pragma once

#include <juce_core/juce_core.h>

namespace TestHelpers
{
// The architecture that the build line names, taken from the compiler's predefined macros rather
// than from the build settings that the code under test reads.
#if defined(__aarch64__) || defined(__arm64__)
inline const juce::String expectedArchitecture { "arm64" };
#elif defined(__x86_64__)
inline const juce::String expectedArchitecture { "x86_64" };
#else
 #error "No expected architecture text for this processor"
#endif
} // namespace TestHelpers
