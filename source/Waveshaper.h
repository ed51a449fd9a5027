#pragma once

#include <juce_dsp/juce_dsp.h>

//==============================================================================
/** One clipping stage: gain, curve and gain, at the plain rate or inside a 2^order oversampler. */
template <typename SampleType>
class Waveshaper final
{
public:
    explicit Waveshaper (int orderToUse) : order (orderToUse) {}

    void prepare (const juce::dsp::ProcessSpec& spec) { juce::ignoreUnused (spec); }
    void setThreshold (float thresholdDb) { juce::ignoreUnused (thresholdDb); }
    void setSoftClip (bool soft) { juce::ignoreUnused (soft); }

    template <typename ProcessContext>
    void process (const ProcessContext& context) { juce::ignoreUnused (context); }

    int getLatencyInSamples() const { return 0; }

    const int order;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Waveshaper)
};
