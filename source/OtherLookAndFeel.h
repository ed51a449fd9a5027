#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** Draws the gain knobs as frames of a 75-frame filmstrip and the switches as one of two images. */
class OtherLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    OtherLookAndFeel();
    ~OtherLookAndFeel() override;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

private:
    // Decoded once by the constructor and never changed.
    juce::Image knobFilmstrip;
    juce::Image switchOnImage;
    juce::Image switchOffImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OtherLookAndFeel)
};
