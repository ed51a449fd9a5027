#pragma once

#include <juce_core/juce_core.h>

#include "BuildSettings.h"

#if JUCE_MAC
 #include <os/log.h>
 #include <os/signpost.h>
#endif

//==============================================================================
// Profiling markers: named intervals on the profiler's points-of-interest track.
// They carry no behaviour; where the system has no signposts they compile to nothing.
namespace Signposts
{
#if JUCE_MAC
    using LogHandle = os_log_t;

    inline LogHandle createLog (const char* subsystem, const char* category)
    {
        return os_log_create (subsystem, category);
    }

    // Begin and End are lambdas that emit the interval with its name as a string literal,
    // which the system's signpost macros require. The compiler checks each lambda's body on its
    // own, so every lambda makes its own availability check around the call.
    template <typename Begin, typename End>
    class ScopedInterval final
    {
    public:
        ScopedInterval (LogHandle logToUse, Begin beginToUse, End endToUse) noexcept
            : log (logToUse), end (endToUse)
        {
            // The signpost calls are bound weakly: on a system without them none is made.
            if (__builtin_available (macOS 10.14, *))
            {
                available = true;
                id = os_signpost_id_generate (log);

                if (isValid (id) && os_signpost_enabled (log))
                    beginToUse (log, id);
            }
        }

        ~ScopedInterval() noexcept
        {
            if (__builtin_available (macOS 10.14, *))
                if (available && isValid (id) && os_signpost_enabled (log))
                    end (log, id);
        }

    private:
        static bool isValid (os_signpost_id_t candidate) noexcept
        {
            return candidate != OS_SIGNPOST_ID_NULL && candidate != OS_SIGNPOST_ID_INVALID;
        }

        LogHandle log;
        End end;
        bool available = false;
        os_signpost_id_t id = OS_SIGNPOST_ID_NULL;

        JUCE_DECLARE_NON_COPYABLE (ScopedInterval)
    };

    template <typename Begin, typename End>
    ScopedInterval (LogHandle, Begin, End) -> ScopedInterval<Begin, End>;

   #define QUORVANE_SIGNPOST_INTERVAL(intervalName)                                                                   \
        const Signposts::ScopedInterval JUCE_JOIN_MACRO (signpostInterval_, __LINE__) (                                \
            juceLog,                                                                                                   \
            [] (os_log_t l, os_signpost_id_t i)                                                                        \
            {                                                                                                          \
                if (__builtin_available (macOS 10.14, *))                                                              \
                    os_signpost_interval_begin (l, i, intervalName);                                                   \
            },                                                                                                         \
            [] (os_log_t l, os_signpost_id_t i)                                                                        \
            {                                                                                                          \
                if (__builtin_available (macOS 10.14, *))                                                              \
                    os_signpost_interval_end (l, i, intervalName);                                                     \
            })
#else
    // No unified logging on this system: the handle is empty and an interval does nothing.
    struct LogHandle final
    {
    };

    inline LogHandle createLog (const char*, const char*) noexcept
    {
        return {};
    }

   #define QUORVANE_SIGNPOST_INTERVAL(intervalName) static_cast<void> (juceLog)
#endif
} // namespace Signposts

//==============================================================================
// File-local product constants: every source file that includes this header gets its own copy.
// A file that only marks intervals defines QUORVANE_SIGNPOSTS_ONLY before including it.
#ifndef QUORVANE_SIGNPOSTS_ONLY
static const juce::String CompanyName { "Tolmar Audio" };
static const juce::String ProductName { "Quorvane" };
static const juce::String PluginVersion { BuildSettings::versionString };
#endif

static const Signposts::LogHandle juceLog = Signposts::createLog (BuildSettings::bundleIdentifier, "PointsOfInterest");
