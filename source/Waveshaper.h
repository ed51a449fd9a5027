#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

//==============================================================================
/**
    One clipping stage: gain, curve and gain, at the plain rate or inside a 2^order oversampler.

    The stage computes out = postGain * f (preGain * in) with f the soft or the hard curve. For a
    threshold T at or below 0 dB that is t * f (in / t) with t the threshold's linear gain, so the
    curve's limit of +/-1 lands at +/-t. From order 1 on, a low-pass runs before and after the
    chain at the oversampled rate.

    At order 0 the stage keeps no signal state between calls, so one stage may run twice on the
    same block with different settings.

    From order 1 on, no NaN, infinity or sample too loud for the filters to carry reaches the
    oversampler and the filters, whose state would keep the NaN it ends in: such a sample goes in as
    the finite value that the curves treat alike.
*/
template <typename SampleType>
class Waveshaper final
{
public:
    explicit Waveshaper (int orderToUse) : order (orderToUse) {}

    ~Waveshaper() = default;

    //==============================================================================
    /** Builds the oversampler, the filters and the chain for the plain-rate spec; allocates.
        Keeps the threshold and the curve. */
    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        oversampler = std::make_unique<juce::dsp::Oversampling<SampleType>> (
            (size_t) spec.numChannels,
            (size_t) order,
            juce::dsp::Oversampling<SampleType>::filterHalfBandFIREquiripple,
            false,
            true);

        oversampler->initProcessing ((size_t) spec.maximumBlockSize);

        const auto factor = (juce::uint32) 1 << (juce::uint32) order;
        const juce::dsp::ProcessSpec oversampledSpec { spec.sampleRate * factor,
                                                       spec.maximumBlockSize * factor,
                                                       spec.numChannels };

        // Just below the oversampled Nyquist frequency.
        const auto cutoff = (float) oversampledSpec.sampleRate * 0.5f * 0.98f;

        *preFilter.state = *juce::dsp::IIR::Coefficients<SampleType>::makeLowPass (oversampledSpec.sampleRate, (SampleType) cutoff);
        preFilter.prepare (oversampledSpec);

        processorChain.prepare (oversampledSpec);

        *postFilter.state = *juce::dsp::IIR::Coefficients<SampleType>::makeLowPass (oversampledSpec.sampleRate, (SampleType) cutoff);
        postFilter.prepare (oversampledSpec);

        if (order >= 1)
            loudestCarriedInput = measureLoudestCarriedInput (spec.maximumBlockSize);
    }

    /** Sets both gains for a threshold in dB (see the class comment). */
    void setThreshold (float thresholdDb)
    {
        // Each gain by its own power of ten: the pre-gain is not the reciprocal of the post-gain.
        processorChain.template get<preGainIndex>().setGainDecibels (std::abs (thresholdDb));
        processorChain.template get<postGainIndex>().setGainDecibels (thresholdDb);
    }

    /** true: the soft cubic curve; false: the hard clamp. */
    void setSoftClip (bool soft)
    {
        processorChain.template get<shaperIndex>().functionToUse = soft ? softClip : hardClip;
    }

    /** Clips the context's block in place. Needs a prepare for at least this many samples and
        channels, and a curve chosen by setSoftClip. */
    template <typename ProcessContext>
    void process (const ProcessContext& context) noexcept
    {
        jassert (oversampler != nullptr);
        jassert (processorChain.template get<shaperIndex>().functionToUse != nullptr);

        auto inputBlock = context.getInputBlock();

        // An infinity, or a sample loud enough to overflow inside the filters, turns into NaN there.
        // One NaN silences the stage: in the low-pass before the curve, the framework's snap-to-zero
        // of the filter state at the end of each block clears it on x86, so the rest of that block is
        // lost; on arm64 it stays in that state until the next prepare. Clean audio pays for the
        // check alone.
        if (order >= 1 && containsSampleBeyond (inputBlock, loudestCarriedInput))
        {
            auto& outputBlock = context.getOutputBlock();

            if constexpr (ProcessContext::usesSeparateInputAndOutputBlocks())
                outputBlock.copyFrom (inputBlock);

            bringInsideCarriedRange (outputBlock);
            inputBlock = outputBlock;
        }

        auto oversampledBlock = oversampler->processSamplesUp (inputBlock);
        juce::dsp::ProcessContextReplacing<SampleType> oversampledContext (oversampledBlock);

        if (order >= 1)
            preFilter.process (oversampledContext);

        processChain (oversampledBlock);

        if (order >= 1)
            postFilter.process (oversampledContext);

        auto outputBlock = context.getOutputBlock();
        oversampler->processSamplesDown (outputBlock);
    }

    /** Plain-rate samples of delay: 0 at order 0 and before the first prepare. */
    int getLatencyInSamples() const noexcept
    {
        if (order < 1 || oversampler == nullptr)
            return 0;

        return (int) oversampler->getLatencyInSamples();
    }

    //==============================================================================
    /** x - 4/27 x^3 below |x| = 1.5, where it meets +/-1 with slope 0; sign (x) from there on.
        NaN gives 0. */
    static SampleType softClip (SampleType x)
    {
        if (std::abs (x) < limitInput)
            return x + (SampleType) -0.14814815f * std::pow (x, (SampleType) 3);

        return sign (x);
    }

    /** Clamps to [-1, 1]. NaN gives 0. */
    static SampleType hardClip (SampleType x)
    {
        return sign (x) * std::fmin (std::abs (x), (SampleType) 1);
    }

private:
    enum
    {
        preGainIndex,
        shaperIndex,
        postGainIndex
    };

    juce::dsp::ProcessorChain<juce::dsp::Gain<SampleType>,
                              juce::dsp::WaveShaper<SampleType, SampleType (*) (SampleType)>,
                              juce::dsp::Gain<SampleType>>
        processorChain;

public:
    // Fixed at construction; the owner picks a block's stage by it.
    const int order;

private:
    using Filter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<SampleType>, juce::dsp::IIR::Coefficients<SampleType>>;

    std::unique_ptr<juce::dsp::Oversampling<SampleType>> oversampler;
    Filter preFilter;
    Filter postFilter;

    // From order 1 on, the loudest input sample that the filters before the curve carry; set by prepare.
    SampleType loudestCarriedInput = std::numeric_limits<SampleType>::max();

    // From this input level on, both curves give exactly +/-1.
    static constexpr SampleType limitInput = (SampleType) 1.5;

    static SampleType sign (SampleType x) noexcept
    {
        return (SampleType) ((x > 0) - (x < 0));
    }

    // The loudest input sample that the up-sampler and the low-pass after it carry without
    // overflowing: the largest float over the most they can make of a sample.
    // - Up-sampler: the summed magnitudes of its impulse response over all its phases, about 32 at
    //   order 4. One output sums only its own phase, at most about 2.55, and the framework's
    //   half-band stages double their input and add pairs of it before weighting, so no value
    //   inside them exceeds about 4 * 2.55 = 10.2 times the input's peak: the sum covers that about
    //   three times over for these filters.
    // - Low-pass: no value in it, its state included, exceeds its input's peak times |b1| + |b2| +
    //   (|a1| + |a2|) times the summed magnitudes of its impulse response, about 9.5 (at every
    //   sample rate: the cutoff is a fixed share of the rate).
    // Halved once more for rounding, the limit is about 5.6e35.
    SampleType measureLoudestCarriedInput (juce::uint32 maximumBlockSize)
    {
        jassert (maximumBlockSize > 0);

        // The impulse response through the real oversampler, which starts afresh after. It ends
        // within about 50 plain-rate samples at order 4, so 64 silent ones in a row mean it is over;
        // the chunk count only bounds the loop.
        std::vector<SampleType> chunk (juce::jlimit ((size_t) 1, (size_t) 64, (size_t) maximumBlockSize), (SampleType) 0);
        SampleType* channels[] = { chunk.data() };
        const juce::dsp::AudioBlock<const SampleType> chunkBlock (channels, 1, chunk.size());
        chunk[0] = 1;

        double upSum = 0.0;
        size_t silentSamples = 0;

        for (int chunks = 0; chunks < 4096 && silentSamples < 64; ++chunks)
        {
            const auto up = oversampler->processSamplesUp (chunkBlock);
            double chunkSum = 0.0;

            for (size_t i = 0; i < up.getNumSamples(); ++i)
                chunkSum += std::abs ((double) up.getSample (0, (int) i));

            upSum += chunkSum;
            silentSamples = chunkSum == 0.0 && upSum > 0.0 ? silentSamples + chunk.size() : 0;
            chunk[0] = 0;
        }

        jassert (upSum > 0.0);
        oversampler->reset();

        // The low-pass in double precision, in the framework's transposed direct form II. Its poles
        // lie at a radius of about 0.957, so the response is gone long before the last step.
        const auto* k = preFilter.state->getRawCoefficients();
        const double b0 = k[0], b1 = k[1], b2 = k[2], a1 = k[3], a2 = k[4];
        double lowPassSum = 0.0, v1 = 0.0, v2 = 0.0;

        for (int i = 0; i < 8192; ++i)
        {
            const auto x = i == 0 ? 1.0 : 0.0;
            const auto y = b0 * x + v1;
            v1 = b1 * x - a1 * y + v2;
            v2 = b2 * x - a2 * y;
            lowPassSum += std::abs (y);
        }

        const auto lowPassGain = std::abs (b1) + std::abs (b2) + (std::abs (a1) + std::abs (a2)) * lowPassSum;

        return (SampleType) ((double) std::numeric_limits<SampleType>::max() / (upSum * lowPassGain * 2.0));
    }

    // Sample magnitudes order as their bits with the sign cleared, NaN and the infinities above every
    // finite value; adding the offset carries into the sign bit exactly for those beyond the limit.
    // One branch-free read of each sample, which the compiler vectorises.
    static bool containsSampleBeyond (const juce::dsp::AudioBlock<const SampleType>& block, SampleType limit) noexcept
    {
        using Bits = std::conditional_t<sizeof (SampleType) == sizeof (juce::uint32), juce::uint32, juce::uint64>;
        static_assert (sizeof (Bits) == sizeof (SampleType) && std::numeric_limits<SampleType>::is_iec559);

        constexpr auto signBit = (Bits) 1 << (sizeof (Bits) * 8 - 1);
        constexpr auto magnitudeBits = signBit - 1;

        Bits limitBits;
        std::memcpy (&limitBits, &limit, sizeof (limitBits));
        const auto offset = signBit - (limitBits + 1);

        Bits carries = 0;

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            const auto* samples = block.getChannelPointer (ch);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                Bits bits;
                std::memcpy (&bits, samples + i, sizeof (bits));
                carries |= (bits & magnitudeBits) + offset;
            }
        }

        return (carries & signBit) != 0;
    }

    // What the curves make of a sample beyond the loudest carried input, at the input: NaN gives 0,
    // and an infinity the curve's limit, so it goes in as the level from which the curve gives that
    // limit, with its sign. A finite sample goes in at the loudest carried input, with its sign: to
    // the curves still a sample far beyond the threshold.
    void bringInsideCarriedRange (juce::dsp::AudioBlock<SampleType>& block) const noexcept
    {
        // At least 1 once a threshold is set: it is the gain of a threshold's magnitude in dB.
        const auto preGain = processorChain.template get<preGainIndex>().getGainLinear();
        jassert (preGain >= (SampleType) 1);
        const auto limitLevel = limitInput / preGain;

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* samples = block.getChannelPointer (ch);

            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                if (std::isnan (samples[i]))
                    samples[i] = 0;
                else if (std::isinf (samples[i]))
                    samples[i] = std::copysign (limitLevel, samples[i]);
                else if (std::abs (samples[i]) > loudestCarriedInput)
                    samples[i] = std::copysign (loudestCarriedInput, samples[i]);
            }
        }
    }

    // The chain runs in its order, gain, shaper, gain, but the gains are applied here rather than
    // through Gain::process: for blocks of several channels that builds a per-sample gain array on
    // the stack (4 bytes per oversampled sample, 1 MiB for a 16384-sample block at order 4). The
    // gains never ramp, so each one is a single factor for the whole block, and multiplying each
    // channel by it in place gives the same samples without any working memory.
    void processChain (juce::dsp::AudioBlock<SampleType>& block) noexcept
    {
        applyGain (block, processorChain.template get<preGainIndex>().getGainLinear());
        processorChain.template get<shaperIndex>().process (juce::dsp::ProcessContextReplacing<SampleType> (block));
        applyGain (block, processorChain.template get<postGainIndex>().getGainLinear());
    }

    static void applyGain (juce::dsp::AudioBlock<SampleType>& block, SampleType gain) noexcept
    {
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), gain, (int) block.getNumSamples());
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Waveshaper)
};
