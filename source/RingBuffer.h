#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

//==============================================================================
/**
    A fixed ring of multichannel samples with one writer thread (the audio thread) and one
    reader thread (the display's render thread), and no lock.

    The writer publishes each write by storing `writePosition` after the samples. A reader that
    loads the write position with acquire ordering and reads only slots before it sees those
    samples complete, for as long as the writer has not come round to them again.

    A reader can fall a whole lap behind (its thread stalled, or the host sent one block longer
    than the ring). So that such a read is still sound, every sample slot is accessed as a relaxed
    atomic word, and the writer announces how far the write in progress reaches before it touches
    any slot (`claimedCount`); a reader compares that with what it copied and drops whatever the
    writer may have rewritten meanwhile (`countOverwritten`).
*/
template <typename SampleType>
class RingBuffer final
{
public:
    RingBuffer (int numChannelsToUse, int bufferSizeToUse, std::function<void (const juce::String&)> logCallbackToUse)
        : bufferSize (bufferSizeToUse),
          numChannels (numChannelsToUse),
          buffer (std::make_unique<juce::AudioBuffer<SampleType>> (numChannelsToUse, bufferSizeToUse)),
          logCallback (std::move (logCallbackToUse))
    {
        // Taken once: the framework buffer's write access also sets its silence flag, a plain
        // bool that a clearing on the preparing thread and a write on the audio thread would race on.
        for (int ch = 0; ch < numChannels; ++ch)
            channelData.push_back (buffer->getWritePointer (ch));

        writePosition.store (0);
    }

    /** Audio thread: keeps the newest min (bufferSize, numSamples) samples of the source. */
    void writeSamples (juce::AudioBuffer<SampleType>& source, int startSample, int numSamples)
    {
        if (numSamples < 1)
            return;

        const auto kept = juce::jmin (bufferSize, numSamples);
        const auto skip = numSamples > bufferSize ? numSamples - bufferSize : 0;
        const auto wp = writePosition.load();
        const auto published = publishedCount.load (std::memory_order_relaxed);
        const auto end = published + (std::uint64_t) kept;

        // Announce the write before touching any slot; pairs with the reader's acquire fence.
        claimedCount.store (end, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        const auto first = juce::jmin (kept, bufferSize - wp);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* src = source.getReadPointer (ch, startSample + skip);
            auto* ring = channelData[(size_t) ch];

            storeSamples (ring + wp, src, first);
            storeSamples (ring, src + first, kept - first);
        }

        publishedCount.store (end);
        writePosition.store ((wp + kept) % bufferSize);
    }

    /** Reader thread: copies numSamples from slot startPosition on (wrapping once) into the start of
        every destination channel that the ring has; returns the count copied per channel. */
    int readSamplesFromPosition (juce::AudioBuffer<SampleType>& destination, int startPosition, int numSamples) const
    {
        if (startPosition < 0 || startPosition >= bufferSize)
            return 0;

        const auto n = numSamples < 0 ? 0 : juce::jmin (destination.getNumSamples(), bufferSize, numSamples);

        if (n == 0)
            return 0;

        const auto channels = juce::jmin (destination.getNumChannels(), numChannels);
        const auto first = juce::jmin (n, bufferSize - startPosition);

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* ring = channelData[(size_t) ch];
            auto* dest = destination.getWritePointer (ch);

            loadSamples (dest, ring + startPosition, first);
            loadSamples (dest + first, ring, n - first);
        }

        return n;
    }

    /** Zeroes every stored sample and leaves writePosition where it is. Called by the processor's
        preparation; a read running meanwhile sees old samples or zeros, never a torn buffer. */
    void clearSamples() noexcept
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* ring = channelData[(size_t) ch];

            for (int i = 0; i < bufferSize; ++i)
                __atomic_store_n (asWord (ring + i), Word {}, __ATOMIC_RELAXED);
        }
    }

    //==============================================================================
    /** What a reader loads once per read: the write position and the number of samples written
        up to it, both from the same published write. */
    struct WriteState
    {
        int position = 0;
        std::uint64_t count = 0;
    };

    WriteState loadWriteState() const noexcept
    {
        const auto count = publishedCount.load (std::memory_order_acquire);
        return { (int) (count % (std::uint64_t) bufferSize), count };
    }

    /** After a reader has copied the `copied` newest samples before `state`, how many of the oldest
        of them the writer may have rewritten meanwhile (those are to be dropped). */
    int countOverwritten (const WriteState& state, int copied) const noexcept
    {
        std::atomic_thread_fence (std::memory_order_acquire);
        const auto claimed = claimedCount.load (std::memory_order_relaxed);
        const auto oldestCopied = state.count - (std::uint64_t) copied;

        if (claimed <= oldestCopied + (std::uint64_t) bufferSize)
            return 0;

        return (int) juce::jmin ((std::uint64_t) copied, claimed - (oldestCopied + (std::uint64_t) bufferSize));
    }

    //==============================================================================
    const int bufferSize;
    const int numChannels;
    std::unique_ptr<juce::AudioBuffer<SampleType>> buffer;

    // Written by the audio thread after each write, read by the render thread (acquire).
    std::atomic<int> writePosition { 0 };

    std::function<void (const juce::String&)> logCallback;

private:
    static_assert (sizeof (SampleType) == 4 || sizeof (SampleType) == 8, "samples are accessed as machine words");
    using Word = std::conditional_t<sizeof (SampleType) == 4, std::uint32_t, std::uint64_t>;

    static Word* asWord (SampleType* p) noexcept             { return reinterpret_cast<Word*> (p); }
    static const Word* asWord (const SampleType* p) noexcept { return reinterpret_cast<const Word*> (p); }

    static void storeSamples (SampleType* dest, const SampleType* src, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            Word w;
            std::memcpy (&w, src + i, sizeof (Word));
            __atomic_store_n (asWord (dest + i), w, __ATOMIC_RELAXED);
        }
    }

    static void loadSamples (SampleType* dest, const SampleType* src, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const auto w = __atomic_load_n (asWord (src + i), __ATOMIC_RELAXED);
            std::memcpy (dest + i, &w, sizeof (Word));
        }
    }

    // The sample memory of `buffer`, one pointer per channel; fixed at construction.
    std::vector<SampleType*> channelData;

    // Both written by the audio thread only. claimedCount: the end of the write in progress,
    // stored before its samples; publishedCount: the end of the last finished write.
    std::atomic<std::uint64_t> claimedCount { 0 }, publishedCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingBuffer)
};
