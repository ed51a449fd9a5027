// A separate process that appends to the diagnostic log, as a second host (or a scanner) would:
//     LogWriter <log file> <tag> <record count> [<start file>]
// It waits until the start file exists (so several writers begin together), starts a logger on the
// file and logs "<tag> <i> <filler>" for i = 0 .. count - 1, with fillers of varied length.

#include "EncryptedFileLogger.h"

#include <chrono>
#include <thread>

int main (int argc, char** argv)
{
    if (argc < 4)
        return 2;

    const juce::File logFile (juce::String::fromUTF8 (argv[1]));
    const auto tag = juce::String::fromUTF8 (argv[2]);
    const auto count = juce::String (argv[3]).getIntValue();

    if (argc > 4)
    {
        const juce::File startFile (juce::String::fromUTF8 (argv[4]));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! startFile.exists())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return 3;

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    EncryptedFileLogger logger (logFile, "Session start", 5242880);

    for (int i = 0; i < count; ++i)
        logger.logMessage (tag + " " + juce::String (i) + " " + juce::String::repeatedString ("x", (i * 37) % 300));

    return 0;
}
