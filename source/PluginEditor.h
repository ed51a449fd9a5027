#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuorvaneAudioProcessor;

//==============================================================================
/** The host-facing editor: scales the fixed 1200 x 700 interface to the window. */
class WrappedQuorvaneAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit WrappedQuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& p);
    ~WrappedQuorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WrappedQuorvaneAudioProcessorEditor)
};
