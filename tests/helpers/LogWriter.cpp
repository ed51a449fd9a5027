// A separate process that appends to the diagnostic log, as a second host (or a scanner) would:
//     LogWriter <log file> <tag> <record count> [<start file>]
//     LogWriter <log file> <tag> <record count> --cut <record index> <bytes>
// It waits until the start file exists (so several writers begin together), starts a logger on the
// file and logs "<tag> <i> <filler>" for i = 0 .. count - 1, with fillers of varied length.
// With --cut, the write of the record with that index is cut short after that many bytes, as a
// full disk would cut it: the file size limit is set just past them (with the signal that the
// limit raises ignored, so the write returns short instead), and lifted again after that record.

#include "EncryptedFileLogger.h"

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/resource.h>

int main (int argc, char** argv)
{
    if (argc < 4)
        return 2;

    const juce::File logFile (juce::String::fromUTF8 (argv[1]));
    const auto tag = juce::String::fromUTF8 (argv[2]);
    const auto count = juce::String (argv[3]).getIntValue();

    const auto cutting = argc > 6 && juce::String (argv[4]) == "--cut";
    const auto cutRecord = cutting ? juce::String (argv[5]).getIntValue() : -1;
    const auto cutAfterBytes = cutting ? juce::String (argv[6]).getLargeIntValue() : 0;

    if (argc > 4 && ! cutting)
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

    rlimit limit {};

    if (cutting && (std::signal (SIGXFSZ, SIG_IGN) == SIG_ERR || ::getrlimit (RLIMIT_FSIZE, &limit) != 0))
        return 4;

    for (int i = 0; i < count; ++i)
    {
        if (i == cutRecord)
        {
            const rlimit cut { (rlim_t) (logFile.getSize() + cutAfterBytes), limit.rlim_max };

            if (::setrlimit (RLIMIT_FSIZE, &cut) != 0)
                return 5;
        }

        logger.logMessage (tag + " " + juce::String (i) + " " + juce::String::repeatedString ("x", (i * 37) % 300));

        if (i == cutRecord && ::setrlimit (RLIMIT_FSIZE, &limit) != 0)
            return 6;
    }

    return 0;
}
