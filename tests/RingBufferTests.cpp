/*
 * Tests RingBuffer<float> against a table of cases. Each case runs on a fresh one-channel ring of
 * 8192 slots, prefilled so that slot i holds 100000 + i and every slot shows whether an operation
 * touched it. A case writes from a source whose sample i holds i + 1, reads into a destination
 * prefilled with -1, or clears. The test then checks the write position, the loaded write state,
 * the whole ring and channel 0 of the destination against spans that must tile them; any further
 * destination channel must stay at -1. A second test checks how many copied samples
 * countOverwritten reports after later writes.
 */
#include <gtest/gtest.h>

#include "RingBuffer.h"

#include <vector>

namespace
{
    constexpr int ringSize = 8192;
    // Destination fill that no value in a case can equal, since the ring holds 0, 1..8193 or
    // 100000 and up; a -1 left in place shows the sample was not copied.
    constexpr float untouched = -1.0f;

    // Slots (or destination samples) start .. start + count - 1 hold first, first + step, ...
    struct Span
    {
        int start, count;
        float first, step;
    };

    enum class Operation
    {
        write,
        read,
        clear
    };

    struct Case
    {
        const char* name;
        int writePositionBefore;  // the ring holds 100000 + slot in every slot, and this write position
        Operation operation;
        int start;                // write: source start sample; read: ring slot
        int count;
        int destinationChannels;  // read only
        int destinationSamples;   // read only
        int expectedResult;       // read only
        // Checked through both writePosition and loadWriteState(); reads and clears must leave it
        // where it was.
        int expectedWritePosition;
        std::vector<Span> expectedRing;
        std::vector<Span> expectedDestination; // channel 0; other channels must stay untouched
    };

    // The span for an untouched ring: slot i still holds 100000 + i.
    const Span fullPrefill { 0, ringSize, 100000.0f, 1.0f };

    // A ring of 8192 slots where slot i holds 100000 + i and the write position is `position`.
    std::unique_ptr<RingBuffer<float>> makePrefilledRing (int position)
    {
        auto ring = std::make_unique<RingBuffer<float>> (1, ringSize, std::function<void (const juce::String&)>());

        juce::AudioBuffer<float> lap (1, ringSize);

        for (int i = 0; i < ringSize; ++i)
            lap.setSample (0, i, 100000.0f + (float) i);

        // A full lap of 8192 wraps the write position back to 0. The second write below therefore
        // starts at slot 0, rewrites the same values and leaves the position at exactly
        // `position`.
        ring->writeSamples (lap, 0, ringSize);

        // Advancing the position rewrites the same values, so the contents stay as they were.
        if (position > 0)
            ring->writeSamples (lap, 0, position);

        return ring;
    }

    // Walks the spans in order, checks each value against first + step * i, and requires their
    // counts to add up to the size, so the table leaves no sample unchecked. A failed ASSERT
    // returns only from this helper, and the caller's loop goes on to the next case.
    void expectSpans (const float* samples, int size, const std::vector<Span>& spans, const char* what, const Case& c)
    {
        int covered = 0;

        for (const auto& span : spans)
        {
            for (int i = 0; i < span.count; ++i)
            {
                const auto index = span.start + i;
                ASSERT_LT (index, size) << c.name << ": " << what << " span reaches past the end";
                ASSERT_EQ (samples[index], span.first + span.step * (float) i) << c.name << ": " << what << " " << index;
            }

            covered += span.count;
        }

        EXPECT_EQ (covered, size) << c.name << ": the expected " << what << " spans must cover all of it";
    }
} // namespace

TEST (RingBuffer, WritesWrapDropAndReadsStayInBounds)
{
    // In the wrap case, 8192 - 8150 = 42 source values 1..42 fill slots 8150..8191, values 43..100
    // go to slots 0..57, and the position ends at (8150 + 100) % 8192 = 58. A write of 8193 keeps
    // only values 2..8193, the newest lap, written from the old position, which the cases expect
    // to stay put. The read of 300 from 8000 takes 192 values from slots 8000..8191 and 108 from
    // slots 0..107.
    const std::vector<Case> cases {
        { "write 100 at 8150 wraps after 42", 8150, Operation::write, 0, 100, 0, 0, 0, 58,
          { { 0, 58, 43.0f, 1.0f }, { 58, 8092, 100058.0f, 1.0f }, { 8150, 42, 1.0f, 1.0f } }, {} },
        { "write 10 from source sample 5", 0, Operation::write, 5, 10, 0, 0, 0, 10,
          { { 0, 10, 6.0f, 1.0f }, { 10, 8182, 100010.0f, 1.0f } }, {} },
        { "write 8193 keeps the newest lap", 0, Operation::write, 0, 8193, 0, 0, 0, 0,
          { { 0, ringSize, 2.0f, 1.0f } }, {} },
        { "write 8193 at 100 keeps the newest lap from 100", 100, Operation::write, 0, 8193, 0, 0, 0, 100,
          { { 0, 100, 8094.0f, 1.0f }, { 100, 8092, 2.0f, 1.0f } }, {} },
        { "write 0 changes nothing", 8150, Operation::write, 0, 0, 0, 0, 0, 8150, { fullPrefill }, {} },
        { "write -3 changes nothing", 8150, Operation::write, 0, -3, 0, 0, 0, 8150, { fullPrefill }, {} },

        { "read 300 from 8000 wraps after 192", 8150, Operation::read, 8000, 300, 1, 512, 300, 8150, { fullPrefill },
          { { 0, 192, 108000.0f, 1.0f }, { 192, 108, 100000.0f, 1.0f }, { 300, 212, untouched, 0.0f } } },
        { "read from 8192 copies nothing", 0, Operation::read, 8192, 10, 1, 512, 0, 0, { fullPrefill },
          { { 0, 512, untouched, 0.0f } } },
        { "read from -1 copies nothing", 0, Operation::read, -1, 10, 1, 512, 0, 0, { fullPrefill },
          { { 0, 512, untouched, 0.0f } } },
        { "read of -5 copies nothing", 0, Operation::read, 0, -5, 1, 512, 0, 0, { fullPrefill },
          { { 0, 512, untouched, 0.0f } } },
        { "read 500 into 256 samples copies 256", 0, Operation::read, 0, 500, 1, 256, 256, 0, { fullPrefill },
          { { 0, 256, 100000.0f, 1.0f } } },
        { "read more than a lap copies one lap", 0, Operation::read, 4096, 9000, 1, 9000, ringSize, 0, { fullPrefill },
          { { 0, 4096, 104096.0f, 1.0f }, { 4096, 4096, 100000.0f, 1.0f }, { 8192, 808, untouched, 0.0f } } },
        { "read into two channels fills only the ring's one", 0, Operation::read, 10, 20, 2, 32, 20, 0, { fullPrefill },
          { { 0, 20, 100010.0f, 1.0f }, { 20, 12, untouched, 0.0f } } },
        { "read into no channels counts without copying", 0, Operation::read, 8000, 300, 0, 512, 300, 0, { fullPrefill }, {} },

        { "clear zeroes the samples and keeps the write position", 8150, Operation::clear, 0, 0, 0, 0, 0, 8150,
          { { 0, ringSize, 0.0f, 0.0f } }, {} },
    };

    for (const auto& c : cases)
    {
        auto ring = makePrefilledRing (c.writePositionBefore);
        juce::AudioBuffer<float> destination (c.destinationChannels, c.destinationSamples);

        for (int ch = 0; ch < destination.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (destination.getWritePointer (ch), untouched, destination.getNumSamples());

        switch (c.operation)
        {
            case Operation::write:
            {
                // Sized to cover start + count, with at least one sample so the zero and negative
                // counts still build a valid buffer; the value i + 1 tells which source sample
                // landed in a slot.
                juce::AudioBuffer<float> source (1, juce::jmax (1, c.start + c.count));

                for (int i = 0; i < source.getNumSamples(); ++i)
                    source.setSample (0, i, (float) (i + 1));

                ring->writeSamples (source, c.start, c.count);
                break;
            }

            case Operation::read:
                // The result is the number of samples taken. The cases expect it clamped to the
                // destination length and to one lap, and 0 for a slot outside 0..8191 or a
                // negative count; with no destination channels it still counts.
                EXPECT_EQ (ring->readSamplesFromPosition (destination, c.start, c.count), c.expectedResult) << c.name;
                break;

            case Operation::clear:
                ring->clearSamples();
                break;
        }

        EXPECT_EQ (ring->writePosition.load(), c.expectedWritePosition) << c.name;
        EXPECT_EQ (ring->loadWriteState().position, c.expectedWritePosition) << c.name;
        expectSpans (ring->buffer->getReadPointer (0), ringSize, c.expectedRing, "slot", c);

        // With no channels there is nothing to compare, which is why that case lists no
        // destination spans.
        if (destination.getNumChannels() > 0)
            expectSpans (destination.getReadPointer (0), destination.getNumSamples(), c.expectedDestination, "destination sample", c);

        for (int ch = 1; ch < destination.getNumChannels(); ++ch)
            for (int i = 0; i < destination.getNumSamples(); ++i)
                ASSERT_EQ (destination.getSample (ch, i), untouched) << c.name << ": channel " << ch << " sample " << i;
    }
}

// The cases encode overwritten = min(copied, max(0, later - (8192 - copied))), where later is the
// total length written after the state was loaded. Copying 4096 leaves 4096 slots of slack, so a
// later 4097 rewrites 1; copying 100 against a later 20000 rewrites all 100.
TEST (RingBuffer, ReportsTheCopiedSamplesTheWriterMayHaveRewritten)
{
    struct OverwriteCase
    {
        int copied;                      // the newest samples before the loaded write state
        std::vector<int> laterWrites;    // block lengths written after the state was loaded
        int expectedOverwritten;
    };

    const std::vector<OverwriteCase> cases {
        { 8192, {}, 0 },
        { 8192, { 1 }, 1 },
        { 4096, { 4096 }, 0 },
        { 4096, { 4097 }, 1 },
        { 100, { 8092 }, 0 },
        { 100, { 8093 }, 1 },
        { 100, { 20000 }, 100 },        // one block longer than the ring rewrites it all
        { 1000, { 3000, 3000, 3000 }, 1000 },
        { 0, { 8192 }, 0 },
    };

    for (const auto& c : cases)
    {
        RingBuffer<float> ring (1, ringSize, {});
        juce::AudioBuffer<float> source (1, 20000);
        // Only how many samples are written matters here, not their values.
        source.clear();

        ring.writeSamples (source, 0, 5000);
        ring.writeSamples (source, 0, 7000);
        // Loaded after 12000 samples in all, so count is 12000 and position is 12000 % 8192 =
        // 3808.
        const auto state = ring.loadWriteState();

        for (auto length : c.laterWrites)
            ring.writeSamples (source, 0, length);

        EXPECT_EQ (state.count, 12000u);
        EXPECT_EQ (state.position, 12000 % ringSize);
        EXPECT_EQ (ring.countOverwritten (state, c.copied), c.expectedOverwritten)
            << "copied " << c.copied << ", " << c.laterWrites.size() << " later writes";
    }
}
