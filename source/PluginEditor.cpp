#include "PluginEditor.h"

#include "PluginProcessor.h"

WrappedQuorvaneAudioProcessorEditor::WrappedQuorvaneAudioProcessorEditor (QuorvaneAudioProcessor& p)
    : AudioProcessorEditor (p)
{
    setSize (690, 402);
}

WrappedQuorvaneAudioProcessorEditor::~WrappedQuorvaneAudioProcessorEditor() = default;

void WrappedQuorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void WrappedQuorvaneAudioProcessorEditor::resized() {}
