#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MainComponent.h"

class QuorvaneAudioProcessor;

//==============================================================================
/**
    The host-facing editor: a thin frame that shows the fixed 1200 x 700 interface scaled to the
    window's width. Host and user (through an invisible lower-right corner handle) may resize it,
    always at 1200:700 and between 300 x 175 and 1200 x 700; the size is not remembered.
*/
class WrappedQuorvaneAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    //==============================================================================
    /** The editor's look-and-feel: the framework's defaults, with a corner handle that draws nothing. */
    class EditorLookAndFeel final : public juce::LookAndFeel_V4
    {
    public:
        EditorLookAndFeel() = default;
        ~EditorLookAndFeel() override = default;

        void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLookAndFeel)
    };

    //==============================================================================
    explicit WrappedQuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& p);
    ~WrappedQuorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    EditorLookAndFeel editorLookAndFeel;
    MainComponent mainComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WrappedQuorvaneAudioProcessorEditor)
};
