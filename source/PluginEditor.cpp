#include "PluginEditor.h"

#include "PluginProcessor.h"

//==============================================================================
void WrappedQuorvaneAudioProcessorEditor::EditorLookAndFeel::drawCornerResizer (juce::Graphics&, int, int, bool, bool)
{
    // The handle stays invisible; it still resizes the window when dragged.
}

//==============================================================================
WrappedQuorvaneAudioProcessorEditor::WrappedQuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& p)
    : AudioProcessorEditor (p)
    , mainComponent (p)
{
    setLookAndFeel (&editorLookAndFeel);
    addAndMakeVisible (mainComponent);

    if (auto* windowConstrainer = getConstrainer())
    {
        windowConstrainer->setFixedAspectRatio (1200.0 / 700.0);
        windowConstrainer->setSizeLimits (300, 175, 1200, 700);
    }

    setResizable (true, true);

    // Not corrected to the ratio: the content is 402.5 high at this width and its last half row is cut.
    setSize (690, 402);
}

WrappedQuorvaneAudioProcessorEditor::~WrappedQuorvaneAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void WrappedQuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void WrappedQuorvaneAudioProcessorEditor::resized()
{
    const auto scale = (float)getWidth() / 1200.0f;
    mainComponent.setTransform (juce::AffineTransform::scale (scale));
    mainComponent.setBounds (0, 0, 1200, 700);
}
