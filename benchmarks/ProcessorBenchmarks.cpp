/*
 * Times the processor's processBlock on 48 kHz stereo noise against JUCE's oversampler doing only
 * its up and down passes, so the cost of the plugin's own work can be read off the difference.
 * Both benchmarks make their noise once, copy it back into the working buffer at the start of
 * every iteration and report the "rtf" counter. ArgsProduct expands each argument list into every
 * combination.
 */
#include <benchmark/benchmark.h>

#include "PluginProcessor.h"

// processBlock at 48 kHz stereo beside the framework's bare oversampler (up and down, nothing
// between) of the same order and block size. Both copy the same noise into the block first.
// "rtf" is seconds of audio per second of processing (the real-time factor).

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int channels = 2;

    juce::AudioBuffer<float> makeNoise (int numSamples)
    {
        juce::AudioBuffer<float> noise (channels, numSamples);
        // The fixed seed makes every call return the same samples, so both benchmarks and every
        // run process identical input.
        juce::Random random (1);

        // nextFloat gives [0, 1); times 2 minus 1 gives [-1, 1); times 1.5 gives [-1.5, 1.5), so
        // many samples lie past full scale and reach the clipper.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                noise.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 1.5f);

        return noise;
    }

    void setRealTimeFactor (benchmark::State& state, int blockSize)
    {
        // kIsRate divides the value by the elapsed time. For example, 1000 iterations of 512
        // samples are 512000 / 48000 ≈ 10.67 s of audio; done in 0.1 s, that gives an rtf of about
        // 107.
        state.counters["rtf"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate, benchmark::Counter::kIsRate);
    }

    // Arguments: block size, oversampling (0 or 1), hard clipping (0 or 1).
    void BM_ProcessBlock (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        QuorvaneAudioProcessor processor;
        // Converts a plain value to the parameter's normalised 0..1 range and applies it as a host
        // change would.
        const auto set = [&] (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };

        // These are set before prepareToPlay, so the processor is prepared with the chosen values
        // already in place.
        set (QuorvaneAudioProcessor::ParameterIDs::oversampling, (float) state.range (1));
        set (QuorvaneAudioProcessor::ParameterIDs::clipMode, (float) state.range (2));
        // In the threshold slider's units a gain of 0.5, about -6 dB, which much of the ±1.5 noise
        // exceeds.
        set (QuorvaneAudioProcessor::ParameterIDs::threshold, 0.5f);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto noise = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            // processBlock works in place, so without this copy each iteration would process the
            // previous iteration's output. The bare oversampler makes the same copy inside its
            // timed loop, so the copy's cost appears on both sides of the comparison.
            buffer.makeCopyOf (noise, true);
            processor.processBlock (buffer, midi);
            // Marks the result as used and forces memory writes, so the compiler cannot drop the
            // processing as dead code.
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        setRealTimeFactor (state, blockSize);
        // The label reads, for example, "16x hard" or "plain soft".
        state.SetLabel (juce::String (state.range (1) != 0 ? "16x " : "plain ").toStdString() + (state.range (2) != 0 ? "hard" : "soft"));
    }

    // Arguments: block size, oversampling order (0 or 4).
    void BM_BareOversampler (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);

        // An order of 0 gives a factor of 1 and an order of 4 gives 2^4 = 16. The flags ask for
        // the lower-quality filter (not maximum quality) and for integer latency.
        juce::dsp::Oversampling<float> oversampler ((size_t) channels,
                                                    (size_t) state.range (1),
                                                    juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                                    false,
                                                    true);
        // Allocates for this block size; it must run before processing, and blocks passed later
        // must not be longer.
        oversampler.initProcessing ((size_t) blockSize);

        const auto noise = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (channels, blockSize);

        for (auto _ : state)
        {
            buffer.makeCopyOf (noise, true);
            juce::dsp::AudioBlock<float> block (buffer);
            // At order 4 the upsampled block holds 16 × blockSize samples per channel; nothing is
            // done to it before the down pass.
            auto up = oversampler.processSamplesUp (block);
            benchmark::DoNotOptimize (up.getChannelPointer (0));
            // The down pass writes back into block, which views buffer's own channels.
            oversampler.processSamplesDown (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        setRealTimeFactor (state, blockSize);
        state.SetLabel (state.range (1) != 0 ? "16x" : "plain");
    }
} // namespace

// 3 block sizes × oversampling off/on × soft/hard clipping = 12 runs.
BENCHMARK (BM_ProcessBlock)->ArgsProduct ({ { 64, 512, 2048 }, { 0, 1 }, { 0, 1 } });
// 3 block sizes × order 0/4 = 6 runs.
BENCHMARK (BM_BareOversampler)->ArgsProduct ({ { 64, 512, 2048 }, { 0, 4 } });
