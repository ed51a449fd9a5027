#pragma once

#include <juce_events/juce_events.h>

#include "Emulation.h"

#include <atomic>
#include <functional>
#include <memory>

#if ! (JUCE_MAC || JUCE_IOS || JUCE_ANDROID)
namespace juce::detail
{
// The framework's own step of its dispatch loop (Linux and Windows message loops).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail
#endif

namespace TestHelpers
{
    /** Runs the message loop on the message thread until the condition holds or the time is up;
        returns the condition's last value. */
    inline bool runMessageLoopUntilDeadline (const std::function<bool()>& condition, int milliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return condition();

            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    /** Waits for the condition while running the message loop; the time-out is stretched under the
        emulator. Returns the condition's last value. */
    inline bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
    {
        return runMessageLoopUntilDeadline (condition, timeoutMs * emulatedSlowdown);
    }

    /** Runs the message loop for a while, whatever it finds. */
    inline void runMessageLoopFor (int milliseconds)
    {
        runMessageLoopUntilDeadline ([] { return false; }, milliseconds);
    }

    /** Runs the message loop until everything posted before this call has run (a marker posted
        last has run), or until the time-out. Returns false on time-out. */
    inline bool runPostedMessages (int timeoutMs = 5000)
    {
        auto done = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([done] { done->store (true); });
        return runMessageLoopUntil ([done] { return done->load(); }, timeoutMs);
    }

    /** A logger that keeps every line; installed for its lifetime (after the processor is built,
        since the first processor of a process installs its own logger). */
    class CapturingLogger final : public juce::Logger
    {
    public:
        CapturingLogger() { juce::Logger::setCurrentLogger (this); }
        ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }

        juce::StringArray takeLines()
        {
            auto taken = lines;
            lines.clear();
            return taken;
        }

        void logMessage (const juce::String& message) override { lines.add (message); }

    private:
        juce::StringArray lines;
    };
} // namespace TestHelpers
