#pragma once

// Stands in for the framework's core module in the syntax check of the Mac slices: the module's
// Mac build pulls in the Mac SDK, which this machine does not have. Only what ProductInfo.h uses
// is here: the platform switch, two helper macros and a string type built from a literal.

#define JUCE_MAC 1

#define JUCE_JOIN_MACRO_HELPER(a, b) a##b
#define JUCE_JOIN_MACRO(a, b) JUCE_JOIN_MACRO_HELPER (a, b)

#define JUCE_DECLARE_NON_COPYABLE(className) \
    className (const className&) = delete;   \
    className& operator= (const className&) = delete;

namespace juce
{
    class String final
    {
    public:
        String (const char*) {}
    };
} // namespace juce
