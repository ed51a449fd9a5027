#include <gtest/gtest.h>

#include "PluginProcessor.h"

TEST (PluginProcessor, ListsItsSixParametersInOrder)
{
    QuorvaneAudioProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 6);

    const char* names[] = { "Threshold", "Clip Mode", "Oversampling", "Bypass", "Input Gain", "Output Gain" };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (params[i]->getName (64), juce::String (names[i])) << "parameter " << i;
}
