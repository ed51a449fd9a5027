// Real threads on the ring and the log. This file is built into an executable of its own under
// ThreadSanitizer, which fails the test on the first race it sees.

#include <gtest/gtest.h>

#include "EncryptedFileLogger.h"
#include "RingBuffer.h"
#include "helpers/Emulation.h"
#include "helpers/LogReader.h"

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
    constexpr int ringSize = 8192;

    // The k-th sample the ring keeps carries the value k + 1, exact in a float below 2^24;
    // 0 is what a clearing leaves.
    constexpr std::uint64_t keptSamplesToWrite = 3000000;
    static_assert (keptSamplesToWrite < (1u << 24));

    float valueOfKeptSample (std::uint64_t index)
    {
        return (float) (index + 1);
    }

    struct ReaderStats
    {
        std::uint64_t reads = 0, checked = 0, zeros = 0, dropped = 0, skippedBacklog = 0;
        std::vector<std::string> faults;
    };
} // namespace

TEST (RingBufferConcurrency, ReaderKeepsOnlyWrittenSamplesInOrderWhileWritingAndClearing)
{
    RingBuffer<float> ring (1, ringSize, {});
    std::atomic<bool> writerDone { false };

    // Blocks written so far, written by the audio thread and read by the preparing thread. Relaxed, so
    // that it orders nothing the sanitizer could otherwise find unordered in the ring.
    std::atomic<std::uint64_t> blocksWritten { 0 };

    // Audio thread: blocks of varied lengths, some longer than the ring. Samples of a long block
    // that the ring drops carry -1, which a reader must never see.
    std::thread writer ([&]
    {
        const std::array<int, 14> lengths { 1, 7, 64, 256, 512, 1000, 2048, 4096, 8191, 8192, 8193, 12000, 100, 333 };
        juce::AudioBuffer<float> block (1, 12000);
        std::uint64_t kept = 0;

        for (size_t b = 0; kept < keptSamplesToWrite; ++b)
        {
            const auto length = lengths[b % lengths.size()];
            const auto skip = juce::jmax (0, length - ringSize);

            for (int i = 0; i < length; ++i)
                block.setSample (0, i, i < skip ? -1.0f : valueOfKeptSample (kept + (std::uint64_t) (i - skip)));

            ring.writeSamples (block, 0, length);
            kept += (std::uint64_t) (length - skip);
            blocksWritten.store (b + 1, std::memory_order_relaxed);

            // Phases at a pace the reader can follow alternate with flat-out phases that lap it.
            if ((b / 100) % 2 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        writerDone = true;
    });

    // The preparing thread: clears the samples now and then, as prepareToPlay does. Its pace follows the
    // writing, not the clock, so that a slower machine (or an emulator) does not clear most of what is kept.
    std::atomic<int> clears { 0 };

    std::thread clearer ([&]
    {
        constexpr std::uint64_t blocksPerClear = 4;
        auto nextClearAt = blocksPerClear;

        while (! writerDone)
        {
            if (blocksWritten.load (std::memory_order_relaxed) < nextClearAt)
            {
                std::this_thread::sleep_for (std::chrono::microseconds (200));
                continue;
            }

            ring.clearSamples();
            ++clears;
            nextClearAt += blocksPerClear;
        }
    });

    // Render thread: reads what arrived since its last frame, as the display does.
    ReaderStats stats;

    std::thread reader ([&]
    {
        juce::AudioBuffer<float> destination (1, ringSize);
        const auto newestPartLimit = ringSize - 1024;
        auto state = ring.loadWriteState();
        auto readUpTo = state.count;

        for (;;)
        {
            const auto finished = writerDone.load();
            state = ring.loadWriteState();
            const auto backlog = state.count - readUpTo;

            if (backlog == 0)
            {
                if (finished)
                    break;

                std::this_thread::yield();
                continue;
            }

            // A backlog near a whole lap: take only its newest part.
            const auto take = (int) juce::jmin (backlog, (std::uint64_t) newestPartLimit);
            stats.skippedBacklog += backlog - (std::uint64_t) take;

            const auto start = (state.position - take + ringSize) % ringSize;
            const auto copied = ring.readSamplesFromPosition (destination, start, take);
            const auto overwritten = ring.countOverwritten (state, copied);

            ++stats.reads;
            stats.dropped += (std::uint64_t) overwritten;

            if (copied != take && stats.faults.size() < 10)
                stats.faults.push_back ("read " + std::to_string (take) + " copied " + std::to_string (copied));

            const auto* samples = destination.getReadPointer (0);
            const auto firstIndex = state.count - (std::uint64_t) copied;

            for (int i = overwritten; i < copied; ++i)
            {
                const auto value = samples[i];
                ++stats.checked;

                if (value == 0.0f)
                {
                    ++stats.zeros;
                }
                else if (value != valueOfKeptSample (firstIndex + (std::uint64_t) i) && stats.faults.size() < 10)
                {
                    std::ostringstream fault;
                    fault << "kept sample " << firstIndex + (std::uint64_t) i << " read as " << value;
                    stats.faults.push_back (fault.str());
                }
            }

            readUpTo = state.count;

            // Now and then the render thread stalls, so that backlogs of a lap and more occur.
            if (stats.reads % 64 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    writer.join();
    clearer.join();
    reader.join();

    std::ostringstream summary;
    summary << stats.reads << " reads, " << stats.checked << " samples checked (" << stats.zeros << " cleared), "
            << stats.dropped << " dropped as overwritten, " << stats.skippedBacklog << " skipped in long backlogs, "
            << clears.load() << " clears";
    std::cout << summary.str() << std::endl;

    for (const auto& fault : stats.faults)
        ADD_FAILURE() << fault << " (" << summary.str() << ")";

    EXPECT_GT (stats.reads, 10u) << summary.str();
    // Enough was checked for the test to mean something; the reader keeps up less under the emulator.
    EXPECT_GT (stats.checked - stats.zeros, keptSamplesToWrite / (10 * TestHelpers::emulatedSlowdown)) << summary.str();
    EXPECT_GT (stats.skippedBacklog, 0u) << summary.str();
}

TEST (EncryptedFileLoggerConcurrency, ThreadsLoggingAtOnceNeverInterleaveWithinALine)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("threads");
    const auto file = folder.getChildFile ("Quorvane Log.txt");
    constexpr int threadCount = 8, recordsPerThread = 400;

    {
        EncryptedFileLogger logger (file, "Session start", 5242880);
        std::vector<std::thread> threads;

        for (int t = 0; t < threadCount; ++t)
        {
            threads.emplace_back ([&logger, t]
            {
                for (int i = 0; i < recordsPerThread; ++i)
                    logger.logMessage ("thread " + juce::String (t) + " record " + juce::String (i) + " "
                                       + juce::String::repeatedString ("y", (i * 53 + t * 11) % 700));
            });
        }

        for (auto& thread : threads)
            thread.join();
    }

    const auto contents = LogReader::read (file);
    ASSERT_FALSE (contents.lines.empty());
    EXPECT_EQ (contents.lines.front(), LogReader::header);
    EXPECT_TRUE (contents.endsWithLineFeed);
    EXPECT_TRUE (contents.badLines.empty()) << contents.badLines.size() << " lines are not whole records, first: "
                                            << (contents.badLines.empty() ? "" : contents.badLines.front().substr (0, 80));
    ASSERT_EQ (contents.records.size(), (size_t) (1 + threadCount * recordsPerThread));
    EXPECT_EQ (contents.records.front().message, "Session start");

    std::map<int, int> nextRecordOfThread;

    for (size_t r = 1; r < contents.records.size(); ++r)
    {
        int t = -1, i = -1;
        char filler[1024] = {};
        const auto& message = contents.records[r].message;
        ASSERT_GE (std::sscanf (message.c_str(), "thread %d record %d %1023s", &t, &i, filler), 2) << message;
        EXPECT_EQ (i, nextRecordOfThread[t]) << "thread " << t << " out of order at line " << r + 1;
        EXPECT_EQ (std::string (filler), std::string ((size_t) ((i * 53 + t * 11) % 700), 'y')) << message.substr (0, 40);
        nextRecordOfThread[t] = i + 1;
    }

    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ (nextRecordOfThread[t], recordsPerThread) << "thread " << t;
}
