/*
 * Checks the audio processor from the outside and through a few of its members: the parameter
 * list, fixed answers and accepted bus layouts, the plain path against a double-precision
 * reference of the block path, the oversampled path's 43-sample delay and its handling of
 * non-finite or huge samples, the posted log records, bypassed and empty blocks, the ring buffer
 * feed, the threshold smoother and state save and restore. The helpers near the top set parameters
 * by plain value, pick mono or stereo and fill buffers with a noisy sine. ReferenceProcessor and
 * ReferenceSmoother redo the expected output sample by sample. Harness pairs a processor with a
 * capturing logger and flushes posted messages before reading records, so each read holds only
 * what the last action produced. Several tests read ringBuffer, thresholdSmoother and
 * lastOversamplingOrder directly.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "helpers/MessageLoop.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
    using IDs = QuorvaneAudioProcessor::ParameterIDs;

    // Takes a plain value in the parameter's own units, such as -7.5 dB or 1 for a switch, and
    // converts it with the parameter's range before setting it, so listeners are notified as for a
    // host change. The id must name one of the processor's parameters.
    void setParameter (QuorvaneAudioProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Reads the raw atomic value, which is in plain units rather than 0 to 1, so results compare
    // directly with the values given to setParameter.
    float getParameter (QuorvaneAudioProcessor& processor, const char* id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    // Puts the same channel set on one input and one output bus: 1 gives mono, any other count
    // gives stereo. Returns whether the processor accepted the layout.
    bool useChannels (QuorvaneAudioProcessor& processor, int channels)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return processor.setBusesLayout (layout);
    }

    // A 220 Hz sine at 1.3 plus noise of up to ±0.2, so peaks reach about 1.5, above the 0 dB
    // default threshold. The phase comes from the absolute sample position, so consecutive blocks
    // join without a jump. Each channel is offset by its index in radians, so channels differ. The
    // noise is drawn channel by channel from the caller's generator, so a given seed and block
    // size always give the same buffer.
    void fillWithSignal (juce::AudioBuffer<float>& buffer, juce::int64 firstSample, double sampleRate, juce::Random& random)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto phase = juce::MathConstants<double>::twoPi * 220.0 * (double) (firstSample + i) / sampleRate + ch;
                buffer.setSample (ch, i, (float) (1.3 * std::sin (phase)) + (random.nextFloat() - 0.5f) * 0.4f);
            }
    }

    //==============================================================================
    // The block road, computed plainly in double precision: input gain, the threshold smoothed in
    // dB, one value per pass, the selected curve, the final hard clip and the output gain.
    double dbToGain (double db) { return db > -100.0 ? std::pow (10.0, db / 20.0) : 0.0; }
    // Floors at -100 dB, and a gain of 0 maps to -100 dB. dbToGain maps that back to 0, so a
    // threshold of 0 becomes a clip level of exactly zero.
    double gainToDb (double gain) { return gain > 0.0 ? std::max (-100.0, 20.0 * std::log10 (gain)) : -100.0; }

    // The cubic peaks where its slope 1 - 12/27 x² is zero, at x = 1.5, with value 1.5 - 4/27 ·
    // 3.375 = 1.0, so it joins the constant ±1 beyond that without a step. An infinity falls into
    // the sign branch and gives ±1. A NaN fails both comparisons and gives 0.
    double softCurve (double x) { return std::abs (x) < 1.5 ? x - 4.0 / 27.0 * x * x * x : (double) ((x > 0) - (x < 0)); }
    // The hard curve limits at ±1, the same limit the soft curve reaches at 1.5.
    double hardCurve (double x) { return std::clamp (x, -1.0, 1.0); }

    // For a threshold at or below 0 dB, dbToGain(|dB|) is the reciprocal of the threshold gain:
    // the sample is scaled up, bent by a curve that limits at ±1, and scaled back down. The result
    // therefore limits at ±threshold. For example, at -6 dB, y = 1.995x and the output is 0.501 ·
    // curve(y), so a hard clip sits at about 0.5. At -100 dB the output is 0.
    double clipAt (double x, double thresholdDb, bool soft)
    {
        const auto y = dbToGain (std::abs (thresholdDb)) * x;
        return dbToGain (thresholdDb) * (soft ? softCurve (y) : hardCurve (y));
    }

    // A linear ramp in dB of a fixed number of steps; starts at +1 dB.
    struct ReferenceSmoother
    {
        // The number of steps one ramp lasts. It must be positive before setTarget runs, because
        // setTarget divides by it. ReferenceProcessor sets it to 4800 at 48 kHz.
        int rampSteps = 0;
        // Values are in dB. The model starts at +1 dB with no ramp running, as the processor's
        // smoother does.
        double current = 1.0, target = 1.0, step = 0.0;
        // The number of steps left in the running ramp. Zero means the model rests at target.
        int countdown = 0;

        // An unchanged target leaves a running ramp alone, so setting the same threshold every
        // block does not restart it. A new target starts a fresh linear ramp from wherever current
        // stands, over the full rampSteps.
        void setTarget (double newTarget)
        {
            if (newTarget == target)
                return;

            target = newTarget;
            countdown = rampSteps;
            step = (target - current) / rampSteps;
        }

        // Advancing past the end lands exactly on target instead of adding the step again, so
        // rounding never leaves the value slightly off the target.
        void skip (int n)
        {
            if (n >= countdown)
            {
                current = target;
                countdown = 0;
            }
            else
            {
                current += step * n;
                countdown -= n;
            }
        }

        // One step, then the value after it. ReferenceProcessor uses this for the two per-slice
        // threshold reads.
        double next()
        {
            skip (1);
            return current;
        }
    };

    // Models the block path in double precision: input gain, the pass clip with the chosen curve,
    // the final hard clip and the output gain. Long host blocks are cut into slices of at most
    // maxBlock samples.
    struct ReferenceProcessor
    {
        // maxBlock is the prepared size but never below 2048. This matches the maxBlock=2048
        // record for a preparation at 512 and maxBlock=4096 for one at 4096. The ramp length comes
        // from the float 0.1 s widened to double: floor(0.1f · 48000) = 4800 steps.
        ReferenceProcessor (double sampleRate, int preparedBlock)
            : maxBlock (std::max (2048, preparedBlock))
        {
            smoother.rampSteps = (int) std::floor ((double) 0.1f * sampleRate);
        }

        // The target is set once per host block, before slicing, from the linear threshold
        // converted to dB.
        void process (juce::AudioBuffer<double>& block, float threshold, bool hard, float inputGainDb, float outputGainDb)
        {
            const auto inputGain = dbToGain (inputGainDb), outputGain = dbToGain (outputGainDb);
            smoother.setTarget (gainToDb (threshold));

            // Each slice advances the ramp by its length and then two more steps, one per
            // threshold read. For example, 5000 samples with maxBlock 2048 become slices of 2048,
            // 2048 and 904.
            for (int start = 0; start < block.getNumSamples(); start += maxBlock)
            {
                const auto length = std::min (maxBlock, block.getNumSamples() - start);
                smoother.skip (length);
                // The curve of the pass clip runs at this threshold.
                const auto passThreshold = smoother.next();
                // The final hard clip uses the value one step further along the ramp.
                const auto finalThreshold = smoother.next();

                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                    for (int i = start; i < start + length; ++i)
                    {
                        // The selected curve is applied after input gain. Soft is chosen when hard
                        // is false.
                        const auto clipped = clipAt (block.getSample (ch, i) * inputGain, passThreshold, ! hard);
                        // The final clip is always hard, and output gain comes after it, so the
                        // output may exceed the threshold by the output gain.
                        block.setSample (ch, i, clipAt (clipped, finalThreshold, false) * outputGain);
                    }
            }
        }

        // Matches the maxBlock the processor reports in its prepare record.
        int maxBlock;
        // One smoother lives for the whole run, so ramps carry over from block to block as in the
        // processor.
        ReferenceSmoother smoother;
    };

    //==============================================================================
    // A processor with a capturing logger installed after it was built.
    struct Harness
    {
        // A rejected layout is reported as a test failure, but the harness is still built. Stereo
        // is the default.
        explicit Harness (int channels = 2)
        {
            EXPECT_TRUE (useChannels (processor, channels));
        }

        // Builds a fresh buffer sized to the processor's output channels. The sine restarts at
        // position 0 on every call, while the noise generator carries on. A count of 0 gives an
        // empty block, which the empty-block tests rely on.
        void process (int numSamples)
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), numSamples);
            fillWithSignal (buffer, 0, 48000.0, random);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        }

        // Posted records reach the logger only when the message queue runs, so the queue is
        // flushed first. The lines are then taken out, so the next call returns only newer
        // records.
        juce::StringArray takeRecords()
        {
            EXPECT_TRUE (TestHelpers::runPostedMessages());
            return log.takeLines();
        }

        // Declared before log, so the processor is built before the logger is installed. It is
        // destroyed after the logger, because members are destroyed in reverse order.
        QuorvaneAudioProcessor processor;
        TestHelpers::CapturingLogger log;
        // A fixed seed makes every harness feed the same noise.
        juce::Random random { 42 };
    };

    // Brackets show an empty list as "[]", which keeps an expected empty record list readable in
    // failure messages.
    juce::String describe (const juce::StringArray& lines)
    {
        return "[" + lines.joinIntoString (" | ") + "]";
    }
} // namespace

//==============================================================================
TEST (PluginProcessor, ListsItsSixParametersInOrder)
{
    // The parameters are compared by index, so their order is part of what is checked.
    QuorvaneAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Asserted first, because the loop below indexes six entries.
    ASSERT_EQ (params.size(), 6);

    const struct
    {
        const char* id;
        const char* name;
        float defaultValue, minimum, maximum;
    } expected[] = {
        { "threshold", "Threshold", 1.0f, 0.0f, 1.0f },
        { "clipMode", "Clip Mode", 0.0f, 0.0f, 1.0f },
        { "oversampling", "Oversampling", 0.0f, 0.0f, 1.0f },
        { "bypass", "Bypass", 0.0f, 0.0f, 1.0f },
        { "inputGain", "Input Gain", 0.0f, -24.0f, 24.0f },
        { "outputGain", "Output Gain", 0.0f, -24.0f, 24.0f },
    };

    for (int i = 0; i < 6; ++i)
    {
        // Only the ranged interface exposes the id and the range, so a parameter of another kind
        // fails here.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (parameter, nullptr) << "parameter " << i;
        EXPECT_EQ (parameter->getParameterID(), juce::String (expected[i].id)) << "parameter " << i;
        EXPECT_EQ (parameter->getName (64), juce::String (expected[i].name)) << "parameter " << i;
        EXPECT_EQ (parameter->getVersionHint(), 1) << expected[i].id;
        // The default is converted back to plain units, so gains compare in dB and switches as 0
        // or 1.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected[i].defaultValue) << expected[i].id;
        EXPECT_EQ (parameter->getNormalisableRange().start, expected[i].minimum) << expected[i].id;
        EXPECT_EQ (parameter->getNormalisableRange().end, expected[i].maximum) << expected[i].id;
        EXPECT_TRUE (parameter->isAutomatable()) << expected[i].id;
    }
}

// Also checks the program handling: with a single program, a request for program 3 leaves program
// 0 current, and names are empty for valid and invalid indexes alike.
TEST (PluginProcessor, GivesItsFixedAnswersAndAcceptsOnlyMatchingMonoOrStereo)
{
    QuorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Quorvane"));
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.getProgramName (7).isEmpty());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    // A parameter with the id bypass exists, yet the processor is expected to report none as its
    // bypass parameter.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    // The default layout, before any setBusesLayout call, is stereo in and out.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));

    using Set = juce::AudioChannelSet;
    // Only matching mono or matching stereo pairs are expected to pass. Mixed widths, 5.1 and a
    // disabled bus on either side are rejected.
    const struct
    {
        Set input, output;
        bool accepted;
    } layouts[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
    };

    for (const auto& l : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (l.input);
        layout.outputBuses.add (l.output);
        // Asks directly, without changing the processor's layout.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), l.accepted)
            << l.input.getDescription() << " in, " << l.output.getDescription() << " out";
    }
}

//==============================================================================
TEST (PluginProcessor, PlainPathMatchesTheReferenceBlockRoad)
{
    // Each case gives a rate, a prepared and a host block size, a channel count, two thresholds
    // for the two phases, the curve and both gains in dB.
    const struct
    {
        double sampleRate;
        int preparedBlock, hostBlock, channels;
        float threshold, laterThreshold;
        bool hard;
        float inputGainDb, outputGainDb;
    } cases[] = {
        { 44100.0, 512, 512, 2, 1.0f, 0.25f, false, 0.0f, 0.0f },
        { 48000.0, 480, 1, 1, 0.5f, 0.01f, true, 6.0f, -3.0f },
        { 48000.0, 2048, 2048, 2, 0.01f, 1.0f, false, -24.0f, 24.0f },
        { 96000.0, 64, 37, 2, 0.0f, 0.7f, true, 24.0f, -24.0f },
        { 88200.0, 4096, 4096, 1, 0.3f, 0.3f, false, 12.0f, 0.0f },
        { 44100.0, 512, 5000, 2, 0.2f, 0.9f, false, 3.0f, 0.0f }, // longer than prepared: clipped in slices
        { 192000.0, 1024, 333, 2, 0.05f, 0.6f, true, 0.0f, 6.0f },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.sampleRate) + " Hz, blocks " + juce::String (c.hostBlock) + " of "
                         + juce::String (c.preparedBlock) + ", " + juce::String (c.channels) + " ch, threshold "
                         + juce::String (c.threshold) + " then " + juce::String (c.laterThreshold) + (c.hard ? ", hard" : ", soft")
                         + ", gains " + juce::String (c.inputGainDb) + "/" + juce::String (c.outputGainDb) + " dB";
        // Every failure then names the case that produced it.
        SCOPED_TRACE (label);

        // A new processor per case, so each starts with the smoother at +1 dB and nothing left
        // over from an earlier case.
        QuorvaneAudioProcessor processor;
        ASSERT_TRUE (useChannels (processor, c.channels));
        setParameter (processor, IDs::threshold, c.threshold);
        setParameter (processor, IDs::clipMode, c.hard ? 1.0f : 0.0f);
        setParameter (processor, IDs::inputGain, c.inputGainDb);
        setParameter (processor, IDs::outputGain, c.outputGainDb);
        processor.prepareToPlay (c.sampleRate, c.preparedBlock);

        // Built with the same rate and prepared size, so its maxBlock and ramp length match the
        // processor's.
        ReferenceProcessor reference (c.sampleRate, c.preparedBlock);
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (c.channels, c.hostBlock);
        juce::AudioBuffer<double> expected (c.channels, c.hostBlock);
        juce::MidiBuffer midi;

        // 120 ms at one threshold, then 120 ms after a change: two ramps, each longer than a block.
        const auto blocksPerPhase = (int) std::ceil (0.12 * c.sampleRate / c.hostBlock);
        // The absolute sample index, so the sine continues across blocks.
        juce::int64 position = 0;
        // Stops at the first mismatch, so a broken case reports one sample instead of thousands.
        bool failed = false;

        // For example, at 44100 Hz in blocks of 512 a phase is ceil(10.34) = 11 blocks, 22 in all.
        // The second case, with one-sample blocks, runs 5760 blocks per phase.
        for (int block = 0; block < 2 * blocksPerPhase && ! failed; ++block)
        {
            const auto threshold = block < blocksPerPhase ? c.threshold : c.laterThreshold;
            // Set on every block. The reference ignores an unchanged target, so only the change
            // between phases starts a new ramp.
            setParameter (processor, IDs::threshold, threshold);

            fillWithSignal (buffer, position, c.sampleRate, random);
            // Copied before processing, so both sides see the same input, including the noise.
            expected.makeCopyOf (buffer);
            position += c.hostBlock;

            processor.processBlock (buffer, midi);
            reference.process (expected, threshold, c.hard, c.inputGainDb, c.outputGainDb);

            for (int ch = 0; ch < c.channels && ! failed; ++ch)
                for (int i = 0; i < c.hostBlock && ! failed; ++i)
                {
                    const auto want = expected.getSample (ch, i);
                    const auto got = (double) buffer.getSample (ch, i);

                    // Relative for outputs above 1 and absolute below that, which allows for the
                    // float path drifting from the double reference.
                    if (std::abs (got - want) > 2.0e-5 * std::max (1.0, std::abs (want)))
                    {
                        failed = true;
                        ADD_FAILURE() << "block " << block << ", channel " << ch << ", sample " << i << ": expected "
                                      << want << ", got " << got;
                    }
                }
        }

        // The plain path adds no delay.
        EXPECT_EQ (processor.getLatencySamples(), 0);
    }
}

// Checks that the oversampled path with the hard curve is, at low level, a pure 43-sample delay.
TEST (PluginProcessor, OversampledPathIsTheInputDelayedBy43Samples)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (juce::String (sampleRate) + " Hz");

        QuorvaneAudioProcessor processor;
        setParameter (processor, IDs::oversampling, 1.0f);
        setParameter (processor, IDs::clipMode, 1.0f);
        processor.prepareToPlay (sampleRate, 512);
        // The latency is already reported after preparation, before any block has run.
        EXPECT_EQ (processor.getLatencySamples(), 43);

        // A level well below the threshold, so the path is linear and only its delay (and the
        // filters' slight pass-band loss) shows once the threshold ramp from +1 dB has ended.
        const auto input = [sampleRate] (int i) { return i < 0 ? 0.0 : 0.5 * std::sin (juce::MathConstants<double>::twoPi * 2000.0 * i / sampleRate); };

        // Collects channel 1 only. Both channels get the same input.
        std::vector<float> output;
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        // 48 blocks of 512 make 24576 samples.
        for (int block = 0; block < 48; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, (float) input (block * 512 + i));

            processor.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 512);
        }

        // The threshold ramp lasts about 0.1 s, and 1024 samples are added for the filters. At 96
        // kHz that gives 10624.
        const auto firstSettled = (int) (0.1 * sampleRate) + 1024;
        // Keeps at least 4096 settled samples to compare: 24576 - 4096 = 20480 is above the 10624
        // needed at 96 kHz.
        ASSERT_LT (firstSettled, (int) output.size() - 4096);

        // The worst absolute difference between the output and the input shifted by the given
        // delay, over the settled samples. Indexes before the input began count as silence.
        const auto errorAtDelay = [&] (int delay)
        {
            double worst = 0.0;

            for (int i = firstSettled; i < (int) output.size(); ++i)
                worst = std::max (worst, std::abs ((double) output[(size_t) i] - input (i - delay)));

            return worst;
        };

        // At the right delay only the filters' small pass-band loss remains, under 1 %.
        EXPECT_LT (errorAtDelay (43), 1.0e-2);
        // One sample off at 2000 Hz costs about 0.5 · 2π · 2000 / 48000 ≈ 0.13 at 48 kHz, far more
        // than four times the error at 43, so both neighbours pin the delay to exactly 43.
        EXPECT_GT (errorAtDelay (42), 4.0 * errorAtDelay (43));
        EXPECT_GT (errorAtDelay (44), 4.0 * errorAtDelay (43));
    }
}

namespace
{
    // Renders numBlocks blocks of the oversampled path at 48 kHz in 512-sample blocks, stereo, the
    // input given sample by sample; the curve as asked, the threshold at its parameter value.
    juce::AudioBuffer<float> renderOversampled (bool hard, float threshold, int numBlocks, const std::function<float (int channel, int position)>& input)
    {
        // Both channels run at 48 kHz in blocks of 512 with oversampling on. Returns all blocks
        // joined, so positions in the output are absolute sample indexes.
        constexpr int blockSize = 512;

        // A fresh processor per render, so a clean and a disturbed render start from the same
        // state and differ only by their input.
        QuorvaneAudioProcessor processor;
        setParameter (processor, IDs::oversampling, 1.0f);
        setParameter (processor, IDs::clipMode, hard ? 1.0f : 0.0f);
        setParameter (processor, IDs::threshold, threshold);
        processor.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<float> output (2, numBlocks * blockSize), buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, input (ch, block * blockSize + i));

            // Processes in place, so the block is copied out before the next input overwrites it.
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, block * blockSize, buffer, ch, 0, blockSize);
        }

        // The records this processor posted, written now rather than in a later test.
        EXPECT_TRUE (TestHelpers::runPostedMessages());
        // The output's length is numBlocks · 512.
        return output;
    }

    // The loudest sustained input for the up-sampler: a run of the largest float whose signs follow,
    // backwards, its impulse response in the phase where that sums largest, so that every input
    // adds to one output at full magnitude.
    std::vector<float> largestFloatsFollowingTheUpSampler()
    {
        // Order 4 means 2⁴ = 16 output samples per input, and 64 inputs give 1024 response
        // samples.
        constexpr int factor = 16, length = 64;

        // Set up as an up-sampler of order 4 with half-band equiripple FIR stages, not of maximum
        // quality and with integer latency.
        juce::dsp::Oversampling<float> oversampler (1, 4, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, false, true);
        // Prepared for the 64-sample impulse block that follows.
        oversampler.initProcessing (length);

        juce::AudioBuffer<float> impulse (1, length);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        juce::dsp::AudioBlock<float> impulseBlock (impulse);
        // The impulse response, 16 samples per input.
        const auto response = oversampler.processSamplesUp (impulseBlock);

        int phase = 0;
        float largestSum = 0.0f;

        // Outputs that share a phase p meet the inputs through taps p, p + 16, p + 32 and so on.
        // The phase whose taps sum largest in magnitude is where a full-scale run adds up the
        // most.
        for (int p = 0; p < factor; ++p)
        {
            float sum = 0.0f;

            for (int k = 0; k < length; ++k)
                sum += std::abs (response.getSample (0, p + factor * k));

            if (sum > largestSum)
            {
                phase = p;
                largestSum = sum;
            }
        }

        std::vector<float> run;

        // The taps are walked backwards because a convolution pairs the newest input with the
        // first tap. Each input then takes the sign of the tap it meets, and all terms add with
        // one sign.
        for (int k = length - 1; k >= 0; --k)
            run.push_back (std::copysign (std::numeric_limits<float>::max(), response.getSample (0, phase + factor * k)));

        return run;
    }
}

TEST (PluginProcessor, NonFiniteOrHugeSamplesDisturbTheOversampledPathOnlyNearThem)
{
    // A quiet 1 kHz sine through the oversampled path, once clean and once with a run of bad samples
    // in one channel, early in the third block. Before the run both renders are the same to the bit.
    // Away from where the filters carry the run (around it, after the 43-sample delay) they must give
    // the same samples, for the rest of that block and for every block after it; the other channel
    // never differs. The recursive filters may round the two renders apart in the last bit for a
    // while, far below anything audible.
    constexpr int blockSize = 512, numBlocks = 8, latency = 43, reach = 200;
    // 2 · 512 + 5 = 1029: sample 5 of the third block.
    constexpr int badPosition = 2 * blockSize + 5;
    constexpr float tolerance = 1.0e-6f; // -120 dB
    constexpr auto largest = std::numeric_limits<float>::max();

    // A run of samples that replaces the sine in one channel from position first onwards.
    struct BadRun
    {
        const char* name;
        std::vector<float> samples;
        int channel, first;
    };

    // A full block swinging between the two extremes on every sample, the strongest signal at the
    // Nyquist rate.
    std::vector<float> alternating;

    for (int i = 0; i < blockSize; ++i)
        alternating.push_back (i % 2 == 0 ? largest : -largest);

    const BadRun badRuns[] = { { "NaN", { std::numeric_limits<float>::quiet_NaN() }, 0, badPosition },
                               { "+inf", { std::numeric_limits<float>::infinity() }, 0, badPosition },
                               { "-inf", { -std::numeric_limits<float>::infinity() }, 1, badPosition },
                               { "the largest float", { largest }, 0, badPosition },
                               { "minus the largest float", { -largest }, 1, badPosition },
                               { "a block alternating between plus and minus the largest float", alternating, 1, 2 * blockSize },
                               { "the largest floats with the signs of the up-sampler's response", largestFloatsFollowingTheUpSampler(), 0, badPosition } };

    // The same 0.1 sine in both channels, far below the threshold of 1.0.
    const auto sine = [] (int, int position) { return (float) (0.1 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * position / 48000.0)); };

    for (const auto hard : { false, true })
    {
        // Rendered once per curve and reused for every bad run.
        const auto clean = renderOversampled (hard, 1.0f, numBlocks, sine);

        for (const auto& bad : badRuns)
        {
            const auto length = (int) bad.samples.size();
            // Only the run's channel and range are replaced. Every other sample stays the sine.
            const auto disturbed = renderOversampled (hard, 1.0f, numBlocks, [&] (int ch, int position)
            {
                const auto offset = position - bad.first;
                return ch == bad.channel && offset >= 0 && offset < length ? bad.samples[(size_t) offset] : sine (ch, position);
            });

            for (int ch = 0; ch < 2; ++ch)
            {
                int differing = 0, first = -1;

                for (int i = 0; i < clean.getNumSamples(); ++i)
                {
                    // Excludes the samples of the run's channel that its filters can reach: from
                    // 200 before the delayed run to 200 after it. For a single sample at 1029 that
                    // spans 872 to 1272.
                    const auto nearTheBadRun = ch == bad.channel && i >= bad.first + latency - reach && i < bad.first + length + latency + reach;
                    // Before the run both renders must match bit for bit. From the run onwards the
                    // recursive filters may differ by rounding.
                    const auto allowed = i < bad.first ? 0.0f : tolerance;
                    const auto a = clean.getSample (ch, i), b = disturbed.getSample (ch, i);

                    // Negated rather than written as a greater-than test, so a NaN difference
                    // counts as differing.
                    if (! nearTheBadRun && ! (std::abs (a - b) <= allowed))
                    {
                        // Keeps the first differing index for the message.
                        first = first < 0 ? i : first;
                        ++differing;
                    }
                }

                // jmax keeps the sample lookup in range when nothing differed and first is still
                // -1.
                EXPECT_EQ (differing, 0) << bad.name << " in channel " << bad.channel << (hard ? ", hard" : ", soft")
                                         << ": channel " << ch << " differs first in block " << first / blockSize
                                         << " at sample " << first % blockSize << " (" << clean.getSample (ch, juce::jmax (0, first))
                                         << " clean, " << disturbed.getSample (ch, juce::jmax (0, first)) << " disturbed)";
            }
        }
    }
}

// Checks that one infinite, huge or NaN sample in silence comes out at most at the threshold, with
// its own sign, and that NaN comes out as silence.
TEST (PluginProcessor, AnInfiniteOrHugeSampleIntoSilenceComesOutAtTheThresholdWithItsSign)
{
    // Both curves give their limit for an infinity, as for any sample far beyond the threshold: one
    // such sample in silence comes out, after the 43-sample delay, at the threshold with its own sign.
    // A huge finite sample also drives the filters' ringing around it into the curve's limit, so it
    // comes out as a burst, but never beyond the threshold. NaN gives silence. The sample comes once
    // the threshold's ramp from +1 dB has ended.
    constexpr int blockSize = 512, numBlocks = 12, latency = 43;
    // 10 · 512 + 5 = 5125, about 0.107 s in, past the 0.1 s ramp.
    constexpr int position = 10 * blockSize + 5;
    constexpr float threshold = 0.5f;

    // A sign of 0 marks the NaN case, where the whole output must be zero.
    const struct
    {
        const char* name;
        float value;
        int sign;
    } cases[] = { { "+inf", std::numeric_limits<float>::infinity(), 1 },
                  { "-inf", -std::numeric_limits<float>::infinity(), -1 },
                  { "the largest float", std::numeric_limits<float>::max(), 1 },
                  { "minus the largest float", -std::numeric_limits<float>::max(), -1 },
                  { "1e30", 1.0e30f, 1 },
                  { "NaN", std::numeric_limits<float>::quiet_NaN(), 0 } };

    for (const auto hard : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (hard ? ", hard" : ", soft"));

            // The input ignores the channel, so both channels carry the sample and both are
            // checked.
            const auto output = renderOversampled (hard, threshold, numBlocks, [&] (int, int i) { return i == position ? c.value : 0.0f; });

            for (int ch = 0; ch < 2; ++ch)
            {
                // Written so that a NaN counts too.
                int nonZero = 0, beyondTheThreshold = 0;

                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    // NaN compares unequal to zero, so it counts as non-zero.
                    nonZero += output.getSample (ch, i) != 0.0f ? 1 : 0;
                    // A NaN fails the comparison and counts as beyond. The small factor allows for
                    // float rounding at the threshold.
                    beyondTheThreshold += std::abs (output.getSample (ch, i)) <= threshold * 1.000001f ? 0 : 1;
                }

                if (c.sign == 0)
                {
                    EXPECT_EQ (nonZero, 0) << "channel " << ch;
                    continue;
                }

                EXPECT_EQ (beyondTheThreshold, 0) << "channel " << ch;

                // Read at the delayed position and turned by the expected sign, so a wrong sign
                // gives a negative peak.
                const auto peak = output.getSample (ch, position + latency) * (float) c.sign;
                // At least 0.4 here, at the right place and with the right sign.
                EXPECT_GE (peak, 0.8f * threshold) << "channel " << ch;
            }
        }
}

//==============================================================================
TEST (PluginProcessor, PostsItsRecordsInOrderWithTheirExactTexts)
{
    // Runs one processor through a sequence of steps. After each step it checks every record
    // posted and the latency. The lines show, for example, that the order is recorded on the first
    // block after preparing rather than at preparation, that a bypassed block leaves the
    // oversampling change pending until bypass ends, and that a repeated over-long block posts no
    // further warning. Even a bypassed block still checks its length.
    Harness h;
    auto& p = h.processor;

    // Each step has a label, an action, the exact record lines expected in order, and the latency
    // expected afterwards.
    const struct
    {
        const char* what;
        std::function<void()> action;
        std::vector<const char*> lines;
        int latency;
    } steps[] = {
        { "prepare at 44100 Hz", [&] { p.prepareToPlay (44100.0, 512); }, { "[Quorvane] prepareToPlay SR=44100, spb=512, maxBlock=2048, chans=2" }, 0 },
        { "first block", [&] { h.process (512); }, { "[Quorvane] Oversampling factor set to: 0" }, 0 },
        { "second block", [&] { h.process (512); }, {}, 0 },
        { "oversampling on",
          [&] { setParameter (p, IDs::oversampling, 1.0f); h.process (256); },
          { "[Quorvane] Oversampling factor set to: 4", "[Quorvane] Latency updated (samples): 43, OS factor=4" },
          43 },
        { "bypassed block while oversampling goes off",
          [&] { setParameter (p, IDs::bypass, 1.0f); setParameter (p, IDs::oversampling, 0.0f); h.process (512); },
          {},
          43 },
        { "bypass off",
          [&] { setParameter (p, IDs::bypass, 0.0f); h.process (512); },
          { "[Quorvane] Oversampling factor set to: 0", "[Quorvane] Latency updated (samples): 0, OS factor=0" },
          0 },
        { "over-long block", [&] { h.process (4096); }, { "[Quorvane][WARN] Host buffer size 4096 exceeds prepared max 2048" }, 0 },
        { "second over-long block", [&] { h.process (4096); }, {}, 0 },
        { "empty block", [&] { h.process (0); }, {}, 0 },
        { "prepare with oversampling on",
          [&] { setParameter (p, IDs::oversampling, 1.0f); p.prepareToPlay (96000.0, 4096); },
          { "[Quorvane] prepareToPlay SR=96000, spb=4096, maxBlock=4096, chans=2" },
          43 },
        { "block after that preparation", [&] { h.process (4096); }, { "[Quorvane] Oversampling factor set to: 4" }, 43 },
        { "over-long block while bypassed",
          [&] { setParameter (p, IDs::bypass, 1.0f); h.process (5000); },
          { "[Quorvane][WARN] Host buffer size 5000 exceeds prepared max 4096" },
          43 },
        { "another over-long block while bypassed", [&] { h.process (5000); }, {}, 43 },
    };

    for (const auto& step : steps)
    {
        // The steps share one processor, so each begins from the state the previous one left.
        step.action();

        juce::StringArray expected;

        for (auto* line : step.lines)
            expected.add (line);

        // Flushes and drains, so only this step's records are compared.
        const auto records = h.takeRecords();
        EXPECT_EQ (records, expected) << step.what << ": got " << describe (records) << ", expected " << describe (expected);
        EXPECT_EQ (p.getLatencySamples(), step.latency) << step.what;
    }
}

// When oversampling is already on at preparation, the 43 samples are reported at once. The next
// block records only the factor, with no latency record.
TEST (PluginProcessor, OversamplingOnAtPreparationReportsLatencyWithoutALatencyRecord)
{
    Harness h (1);
    setParameter (h.processor, IDs::oversampling, 1.0f);
    h.processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (h.processor.getLatencySamples(), 43);

    h.process (256);
    const auto records = h.takeRecords();
    EXPECT_EQ (records, juce::StringArray ({ "[Quorvane] prepareToPlay SR=48000, spb=256, maxBlock=2048, chans=1",
                                             "[Quorvane] Oversampling factor set to: 4" }))
        << describe (records);
}

// Checks that a bypassed block returns its input bit for bit and changes no processor state.
TEST (PluginProcessor, BypassedBlocksPassBitExactAndTouchNothing)
{
    Harness h;
    auto& p = h.processor;
    p.prepareToPlay (48000.0, 512);
    h.process (512); // a processed block first, so the state below is a settled one
    // Drops the preparation and factor records, so the final check sees only records from bypassed
    // blocks.
    h.takeRecords();

    // Bypass goes on first, so the gain and threshold changes after it must have no effect.
    setParameter (p, IDs::bypass, 1.0f);
    setParameter (p, IDs::inputGain, 12.0f);
    setParameter (p, IDs::threshold, 0.1f);

    // Snapshots taken before the bypassed blocks, for comparison after them.
    const auto writePosition = p.ringBuffer->writePosition.load();
    const auto smootherValue = p.thresholdSmoother.getCurrentValue();
    juce::Random random (3);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        // The switches change under the bypass; nothing may follow them.
        setParameter (p, IDs::oversampling, (float) (block % 2));
        // Oversampling toggles every block and the curve every two blocks. Lengths of 300 to 307
        // vary the block size as well.
        setParameter (p, IDs::clipMode, (float) ((block / 2) % 2));

        // Uniform noise of up to ±4, well beyond the threshold, plus one NaN and one infinity.
        juce::AudioBuffer<float> buffer (2, 300 + block);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (random.nextFloat() - 0.5f) * 8.0f);

        buffer.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
        buffer.setSample (1, 6, std::numeric_limits<float>::infinity());

        // A copy taken before processing, to compare against afterwards.
        juce::AudioBuffer<float> original (buffer);
        p.processBlock (buffer, midi);

        // Compares bits rather than values, so the NaN matches itself, which == would never allow.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), sizeof (float) * (size_t) buffer.getNumSamples()), 0)
                << "block " << block << ", channel " << ch;
    }

    EXPECT_EQ (p.ringBuffer->writePosition.load(), writePosition);
    EXPECT_EQ (p.thresholdSmoother.getCurrentValue(), smootherValue);
    // The oversampling switch went on during bypass, yet the order chosen by the first processed
    // block, 0, and its zero latency remain.
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.lastOversamplingOrder, 0);
    EXPECT_TRUE (h.takeRecords().isEmpty());
}

// Checks that empty blocks, mono or stereo, do nothing.
TEST (PluginProcessor, EmptyBlockReturnsWithoutRingWriteSmoothingOrRecord)
{
    for (const auto channels : { 1, 2 })
    {
        Harness h (channels);
        auto& p = h.processor;
        p.prepareToPlay (44100.0, 128);
        // Drops the preparation record.
        h.takeRecords();

        // A threshold change that no block processes, so the smoother must not start a ramp toward
        // it.
        setParameter (p, IDs::threshold, 0.5f);
        const auto writePosition = p.ringBuffer->writePosition.load();

        for (int i = 0; i < 3; ++i)
            h.process (0);

        EXPECT_EQ (p.ringBuffer->writePosition.load(), writePosition) << channels << " ch";
        // Still at +1 dB, with the target unchanged too.
        EXPECT_EQ (p.thresholdSmoother.getCurrentValue(), 1.0f) << channels << " ch";
        EXPECT_EQ (p.thresholdSmoother.getTargetValue(), 1.0f) << channels << " ch";
        // -1 means no processed block has chosen an oversampling order yet.
        EXPECT_EQ (p.lastOversamplingOrder, -1) << channels << " ch";
        EXPECT_TRUE (h.takeRecords().isEmpty()) << channels << " ch";
    }
}

// Checks that the ring buffer receives channel 0 after input gain and that preparing again clears
// it.
TEST (PluginProcessor, FeedsTheRingWithChannelZeroAfterInputGainAndPreparationClearsIt)
{
    QuorvaneAudioProcessor processor;
    setParameter (processor, IDs::inputGain, 6.0f);
    // A low threshold makes the clipped output differ from the gained input, so the equality below
    // shows that the ring holds samples from before the clip.
    setParameter (processor, IDs::threshold, 0.1f);
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 100);
    juce::Random random (5);
    fillWithSignal (buffer, 0, 48000.0, random);
    const juce::AudioBuffer<float> input (buffer);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    auto& ring = *processor.ringBuffer;
    // The write position counts samples written: one 100-sample block.
    ASSERT_EQ (ring.writePosition.load(), 100);

    juce::AudioBuffer<float> stored (1, 100);
    // Returns how many samples it read, here all 100.
    ASSERT_EQ (ring.readSamplesFromPosition (stored, 0, 100), 100);

    // 6 dB is a gain of about 1.995.
    const auto gain = juce::Decibels::decibelsToGain (6.0f);

    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ (stored.getSample (0, i), input.getSample (0, i) * gain) << "sample " << i;

    // The write position keeps counting across preparations, but the stored samples are zeroed.
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (ring.writePosition.load(), 100);
    ring.readSamplesFromPosition (stored, 0, 100);
    EXPECT_EQ (stored.findMinMax (0, 0, 100), juce::Range<float> (0.0f, 0.0f));
}

// Checks that the smoother holds its value in dB, starts at +1 dB, ramps in 4800 steps at 48 kHz,
// and jumps to its target at a new preparation.
TEST (PluginProcessor, SmootherStartsAtPlusOneDbAndKeepsItsValueAcrossPreparations)
{
    QuorvaneAudioProcessor processor;
    // +1 dB before any preparation.
    EXPECT_EQ (processor.thresholdSmoother.getCurrentValue(), 1.0f);

    processor.prepareToPlay (48000.0, 480);
    EXPECT_EQ (processor.thresholdSmoother.getCurrentValue(), 1.0f);

    // Threshold 1.0 is 0 dB: after n + 2 steps per block the ramp from +1 dB ends within
    // floor (0.1 * 48000) = 4800 steps, that is after the tenth block of 480.
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;

    for (int block = 1; block <= 10; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        // 480 samples plus two steps per block. For example, after block 5, 2410 steps give 1 -
        // 2410/4800 ≈ 0.498 dB. After block 10, 4820 steps pass 4800 and give 0 dB.
        const auto steps = block * 482;
        const auto expected = steps >= 4800 ? 0.0f : 1.0f - (float) steps / 4800.0f;
        EXPECT_NEAR (processor.thresholdSmoother.getCurrentValue(), expected, 1.0e-5f) << "after block " << block;
    }

    // A threshold of 0 is a target of -100 dB. The block starts a ramp toward it, and the
    // preparation ends that ramp.
    setParameter (processor, IDs::threshold, 0.0f);
    processor.processBlock (buffer, midi);
    processor.prepareToPlay (96000.0, 480);
    EXPECT_EQ (processor.thresholdSmoother.getCurrentValue(), -100.0f) << "a preparation ends a running ramp at its target";
    EXPECT_FALSE (processor.thresholdSmoother.isSmoothing());
}

//==============================================================================
TEST (PluginProcessor, StateRoundTripsAndIgnoresForeignData)
{
    // The default state is saved from a fresh processor, to restore later.
    QuorvaneAudioProcessor fresh;
    juce::MemoryBlock defaults;
    fresh.getStateInformation (defaults);

    // Each value differs from its default, so a failed restore shows up.
    const struct
    {
        const char* id;
        float value, defaultValue;
    } values[] = {
        { IDs::threshold, 0.37f, 1.0f },
        { IDs::clipMode, 1.0f, 0.0f },
        { IDs::oversampling, 1.0f, 0.0f },
        { IDs::bypass, 1.0f, 0.0f },
        { IDs::inputGain, -7.5f, 0.0f },
        { IDs::outputGain, 13.25f, 0.0f },
    };

    QuorvaneAudioProcessor processor;

    for (const auto& v : values)
        setParameter (processor, v.id, v.value);

    juce::MemoryBlock changed;
    processor.getStateInformation (changed);

    // Foreign data changes nothing: another root tag, bytes that are no state at all, nothing.
    juce::MemoryBlock foreign;
    // Valid XML with the wrong root tag.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OtherParams"), foreign);
    processor.setStateInformation (foreign.getData(), (int) foreign.getSize());
    const char garbage[] = "not a saved state";
    // Bytes that are not saved state at all.
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    // No data: a null pointer with size 0.
    processor.setStateInformation (nullptr, 0);

    // Near rather than equal, because values pass through the normalised range.
    for (const auto& v : values)
        EXPECT_NEAR (getParameter (processor, v.id), v.value, 1.0e-6f) << "after foreign data: " << v.id;

    // A saved state replaces every parameter, including a switch that is back at 0.
    processor.setStateInformation (defaults.getData(), (int) defaults.getSize());

    for (const auto& v : values)
        EXPECT_EQ (getParameter (processor, v.id), v.defaultValue) << "after restoring defaults: " << v.id;

    // A separate processor takes the changed state, to show the data carries every value by
    // itself.
    QuorvaneAudioProcessor other;
    other.setStateInformation (changed.getData(), (int) changed.getSize());

    for (const auto& v : values)
        EXPECT_NEAR (getParameter (other, v.id), v.value, 1.0e-6f) << "in another processor: " << v.id;

    // The state is binary XML with the root tag QuorvaneParams and one child per parameter.
    auto xml = juce::AudioProcessor::getXmlFromBinary (changed.getData(), (int) changed.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String ("QuorvaneParams"));
    EXPECT_EQ (xml->getNumChildElements(), 6);
}

//==============================================================================
TEST (PluginProcessor, ProcessesALongOversampledBlockOnASmallStack)
{
    // Checks that a 16384-sample oversampled block can be processed on a thread with a 256 KiB
    // stack.
    QuorvaneAudioProcessor processor;
    setParameter (processor, IDs::oversampling, 1.0f);
    setParameter (processor, IDs::clipMode, 0.0f);
    processor.prepareToPlay (48000.0, 16384);

    juce::AudioBuffer<float> buffer (2, 16384);
    juce::Random random (9);
    fillWithSignal (buffer, 0, 48000.0, random);
    // A gain of 4 lifts peaks to about 6, so the curve and the final clip both work hard.
    buffer.applyGain (4.0f);

    // Hands the processor and the buffer to the thread through pthread's void pointer.
    struct Job
    {
        QuorvaneAudioProcessor* processor;
        juce::AudioBuffer<float>* buffer;
    } job { &processor, &buffer };

    pthread_attr_t attributes;
    ASSERT_EQ (pthread_attr_init (&attributes), 0);
    // If processing needed more stack than this, the thread would crash the test process.
    ASSERT_EQ (pthread_attr_setstacksize (&attributes, 256 * 1024), 0);

    pthread_t thread;
    // A lambda that captures nothing converts to the plain function pointer that pthread_create
    // takes.
    const auto started = pthread_create (
        &thread,
        &attributes,
        [] (void* arg) -> void*
        {
            auto& j = *static_cast<Job*> (arg);
            juce::MidiBuffer midi;
            j.processor->processBlock (*j.buffer, midi);
            return nullptr;
        },
        &job);
    // The attributes are no longer needed once the thread exists, whether or not it started.
    pthread_attr_destroy (&attributes);
    ASSERT_EQ (started, 0);
    // Joined before the buffer is read, so the block has finished.
    pthread_join (thread, nullptr);

    // The final hard clip runs at the plain rate, at the smoothed threshold (+1 dB at most here).
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_LE (std::abs (buffer.getSample (ch, i)), 1.1220185f) << "channel " << ch << ", sample " << i;

    // Clipping must leave the signal audible: the peak stays above 0.5.
    EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples()), 0.5f);
}
