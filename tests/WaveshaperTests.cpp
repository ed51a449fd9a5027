/*
 * Tests Waveshaper<float> directly: the static softClip and hardClip curves, and the plain stage's
 * output for thresholds in dB with either curve. Further tests check the latency reported before
 * and after prepare, settings kept across a new prepare, and the oversampled stage under loud
 * noise. The constructor argument is what the tests call the order: 0 for the plain stage, 4 for
 * the oversampled one. clipOne pushes one value through both channels of a one-sample block, so
 * each curve case checks a single number.
 */
#include <gtest/gtest.h>

#include "Waveshaper.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    juce::dsp::ProcessSpec specFor (double sampleRate, int maxBlock = 512, int channels = 2)
    {
        return { sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels };
    }

    // Runs the same value through every channel of a block of one sample.
    float clipOne (Waveshaper<float>& stage, float input)
    {
        juce::AudioBuffer<float> buffer (2, 1);
        buffer.setSample (0, 0, input);
        buffer.setSample (1, 0, input);

        juce::dsp::AudioBlock<float> block (buffer);
        stage.process (juce::dsp::ProcessContextReplacing<float> (block));

        const auto first = buffer.getSample (0, 0);
        // NaN never equals itself, so two NaN outputs are accepted as the same.
        EXPECT_TRUE (first == buffer.getSample (1, 0) || (std::isnan (first) && std::isnan (buffer.getSample (1, 0))));
        return first;
    }

    struct CurveCase
    {
        float thresholdDb;
        bool soft;
        float input;
        float expected;
        bool exact; // the value must come out bit for bit
    };

    std::ostream& operator<< (std::ostream& os, const CurveCase& c)
    {
        return os << (c.soft ? "soft" : "hard") << " at " << c.thresholdDb << " dB, input " << c.input;
    }
} // namespace

TEST (Waveshaper, PlainStageMapsEachInputThroughGainCurveAndGain)
{
    const float g = 1.1220185f; // +1 dB
    // The soft curve is y - 4/27 y³, which reaches 1 with zero slope at y = 1.5. At +1 dB the
    // cases expect g · curve(g · x), and this lambda builds that for the soft curve.
    const auto softAtPlusOneDb = [&] (float x) { const auto y = g * x; return g * (y - (4.0f / 27.0f) * y * y * y); };

    // At -6.0206 dB the threshold t is 0.5 and the cases expect t · curve(x / t): hard 0.8 gives
    // 0.5 · 1 = 0.5, and soft 0.25 gives 0.5 · (0.5 - 4/27 · 0.125) = 0.24074. At +1 dB, hard 0.5
    // gives g · (0.5 g) = 0.5 g². Infinities map exactly to the limits and NaN to 0.
    const CurveCase cases[] = {
        // 0 dB: the curves themselves
        { 0.0f, true, 0.0f, 0.0f, true },
        { 0.0f, true, 0.5f, 0.48148148f, false },
        { 0.0f, true, 1.0f, 23.0f / 27.0f, false },
        { 0.0f, true, -0.5f, -0.48148148f, false },
        { 0.0f, true, 2.0f, 1.0f, true },
        { 0.0f, true, 1.5f, 1.0f, true },
        { 0.0f, true, -1.5f, -1.0f, true },
        { 0.0f, true, 1.4999f, 1.0f, false },
        { 0.0f, true, inf, 1.0f, true },
        { 0.0f, true, -inf, -1.0f, true },
        { 0.0f, true, notANumber, 0.0f, true },
        { 0.0f, false, 0.0f, 0.0f, true },
        { 0.0f, false, 0.5f, 0.5f, true },
        { 0.0f, false, 2.0f, 1.0f, true },
        { 0.0f, false, -2.0f, -1.0f, true },
        { 0.0f, false, inf, 1.0f, true },
        { 0.0f, false, -inf, -1.0f, true },
        { 0.0f, false, notANumber, 0.0f, true },
        // -6.0206 dB: t = 0.5
        { -6.0206f, false, 0.8f, 0.5f, false },
        { -6.0206f, false, 0.3f, 0.3f, false },
        { -6.0206f, false, -0.8f, -0.5f, false },
        { -6.0206f, true, 0.75f, 0.5f, false },
        { -6.0206f, true, 1.0f, 0.5f, false },
        { -6.0206f, true, 0.25f, 0.24074074f, false },
        { -6.0206f, true, notANumber, 0.0f, true },
        // -100 dB: silence, whatever comes in
        { -100.0f, true, 0.5f, 0.0f, true },
        { -100.0f, false, 1.0f, 0.0f, true },
        { -100.0f, true, -1.0e-6f, 0.0f, true },
        { -100.0f, false, inf, 0.0f, true },
        // +1 dB: both gains above 1
        { 1.0f, false, 1.0f, g, false },
        { 1.0f, false, 0.5f, 0.5f * g * g, false },
        { 1.0f, false, -1.0f, -g, false },
        { 1.0f, true, 0.5f, softAtPlusOneDb (0.5f), false },
        { 1.0f, true, 2.0f, g, false },
    };

    // One stage serves every case, so each case also checks that setThreshold and setSoftClip
    // apply to the very next block.
    Waveshaper<float> stage (0);
    stage.prepare (specFor (48000.0));

    for (const auto& c : cases)
    {
        stage.setThreshold (c.thresholdDb);
        stage.setSoftClip (c.soft);
        const auto output = clipOne (stage, c.input);

        // Inexact cases use a tolerance that turns relative once the expected value passes 1, e.g.
        // 1.12e-5 for g at +1 dB.
        if (c.exact)
            EXPECT_EQ (output, c.expected) << c;
        else
            EXPECT_NEAR (output, c.expected, 1.0e-5f * juce::jmax (1.0f, std::abs (c.expected))) << c;
    }
}

TEST (Waveshaper, CurvesAreOddAndStayWithinTheirLimits)
{
    for (int i = -4000; i <= 4000; ++i)
    {
        const auto x = (float) i * 0.001f;

        // Checked over -4..4 in steps of 0.001, past the soft curve's knee at 1.5 and the hard
        // clip at 1.
        EXPECT_EQ (Waveshaper<float>::softClip (-x), -Waveshaper<float>::softClip (x)) << x;
        EXPECT_EQ (Waveshaper<float>::hardClip (-x), -Waveshaper<float>::hardClip (x)) << x;
        EXPECT_LE (std::abs (Waveshaper<float>::softClip (x)), 1.0f) << x;
        EXPECT_LE (std::abs (Waveshaper<float>::hardClip (x)), 1.0f) << x;
    }
}

TEST (Waveshaper, ReportsLatencyOnlyForTheOversampledStageOncePrepared)
{
    Waveshaper<float> plain (0), oversampled (4);
    // Both stages report 0 until they are prepared.
    EXPECT_EQ (plain.getLatencyInSamples(), 0) << "before prepare";
    EXPECT_EQ (oversampled.getLatencyInSamples(), 0) << "before prepare";

    const struct
    {
        double sampleRate;
        int maxBlock;
        int channels;
    } cases[] = { { 44100.0, 2048, 2 }, { 48000.0, 512, 1 }, { 88200.0, 4096, 2 }, { 96000.0, 2048, 2 }, { 192000.0, 16384, 1 } };

    for (const auto& c : cases)
    {
        plain.prepare (specFor (c.sampleRate, c.maxBlock, c.channels));
        oversampled.prepare (specFor (c.sampleRate, c.maxBlock, c.channels));

        EXPECT_EQ (plain.getLatencyInSamples(), 0) << c.sampleRate << " Hz, " << c.maxBlock << " samples";
        // 43 at every rate, block size and channel count in the table, so the latency depends on
        // none of them.
        EXPECT_EQ (oversampled.getLatencyInSamples(), 43) << c.sampleRate << " Hz, " << c.maxBlock << " samples";
    }
}

TEST (Waveshaper, NewPreparationKeepsThresholdAndCurve)
{
    const struct
    {
        int order;
        bool soft;
        float input;
        float expected;
    } cases[] = {
        { 0, false, 0.8f, 0.5f },
        { 0, false, 0.25f, 0.25f },
        { 0, true, 0.25f, 0.24074074f },
        { 0, true, 1.0f, 0.5f },
        // The oversampled stage: a steady level settles near the same values once its filters have filled.
        { 4, false, 0.8f, 0.5f },
        { 4, true, 0.25f, 0.24074074f },
    };

    for (const auto& c : cases)
    {
        // A fresh stage per case, set up under one preparation and then prepared again at another
        // rate and block size before any audio.
        Waveshaper<float> stage (c.order);
        stage.prepare (specFor (48000.0));
        stage.setThreshold (-6.0206f);
        stage.setSoftClip (c.soft);

        stage.prepare (specFor (96000.0, 1024, 2));

        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();

        // Two blocks of the same level give the oversampled stage's filters 1024 samples to settle
        // before the last sample is read.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), c.input, buffer.getNumSamples());

            juce::dsp::AudioBlock<float> block (buffer);
            stage.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // The oversampler's filters lose a little level even at DC (less than 1 %, before and
        // after the curve).
        const auto tolerance = c.order == 0 ? 1.0e-5f : 2.0e-2f * c.expected;

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (buffer.getSample (ch, 511), c.expected, tolerance)
                << "order " << c.order << (c.soft ? " soft" : " hard") << ", input " << c.input << ", channel " << ch;
    }
}

TEST (Waveshaper, OversampledStageHoldsLoudNoiseNearTheThreshold)
{
    // The filters around the curve ring a little past the threshold, but the chain must have clipped.
    Waveshaper<float> stage (4);
    stage.prepare (specFor (48000.0, 256, 2));
    // At 0 dB the hard curve limits output to ±1, so the bound of 2 leaves room only for the
    // filters' ringing; inputs with peaks near 1000 would go far past it had nothing clipped.
    stage.setThreshold (0.0f);
    stage.setSoftClip (false);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (7);

    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 1000.0f);

        juce::dsp::AudioBlock<float> audioBlock (buffer);
        stage.process (juce::dsp::ProcessContextReplacing<float> (audioBlock));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_LT (std::abs (buffer.getSample (ch, i)), 2.0f) << "block " << block << ", channel " << ch << ", sample " << i;
    }
}
