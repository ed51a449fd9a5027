#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OpenGLVisualizerComponent;

//==============================================================================
/** Rotary slider of a gain; tells its owner when the pointer enters and leaves it. */
class GainKnob final : public juce::Slider
{
public:
    GainKnob() = default;

    // Called with true on enter and false on exit, after the slider's own handling.
    std::function<void (bool isHovered)> onHoverChanged;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainKnob)
};

//==============================================================================
/** The invisible vertical slider over the band of the waveform display in which the threshold
    line moves; it switches the line's glow on entry and exit and gives the threshold in dB. */
class ThresholdSlider final : public juce::Slider
{
public:
    ThresholdSlider() = default;

    // Not owned: set by the owner once the display exists, cleared before the display goes.
    OpenGLVisualizerComponent* visualizer = nullptr;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdSlider)
};

//==============================================================================
/** Draws nothing of a linear slider and gives it a fixed thumb radius. */
class ThresholdSliderLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    ThresholdSliderLookAndFeel() = default;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle style, juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;

private:
    const int thumbRadius = 24;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThresholdSliderLookAndFeel)
};

//==============================================================================
/** A small dark box with one line of white text, shown above a hovered gain knob. */
class KnobValueBubble final : public juce::Component
{
public:
    KnobValueBubble();

    // Written by the owner, which then repaints the bubble.
    juce::String text;
    // Typeface of the text; when null the text keeps the graphics context's current font.
    juce::Typeface::Ptr typeface;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobValueBubble)
};
