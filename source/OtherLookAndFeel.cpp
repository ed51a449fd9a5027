#include "OtherLookAndFeel.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    // The knob artwork: 75 square frames stacked top to bottom, minimum at the top.
    constexpr int numKnobFrames = 75;
    constexpr int lastKnobFrame = numKnobFrames - 1;
}

//==============================================================================
// The image cache keys decoded images by the resource's address, so further editors reuse them.
OtherLookAndFeel::OtherLookAndFeel()
    : knobFilmstrip (juce::ImageCache::getFromMemory (BinaryData::uiv3_knob_v6_halfed_png,
                                                      BinaryData::uiv3_knob_v6_halfed_pngSize)),
      switchOnImage (juce::ImageCache::getFromMemory (BinaryData::uiv3_switch_button_on_png,
                                                      BinaryData::uiv3_switch_button_on_pngSize)),
      switchOffImage (juce::ImageCache::getFromMemory (BinaryData::uiv3_switch_button_off_png,
                                                       BinaryData::uiv3_switch_button_off_pngSize))
{
}

OtherLookAndFeel::~OtherLookAndFeel() = default;

//==============================================================================
void OtherLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Only the toggle state picks the picture: hover and press leave it as it is.
    const auto& image = button.getToggleState() ? switchOnImage : switchOffImage;

    g.drawImage (image, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
}

void OtherLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPosProportional, float, float, juce::Slider&)
{
    // The sweep is in the artwork; the angles are not needed.
    const auto frameHeight = knobFilmstrip.getHeight() / numKnobFrames;

    // A strip too short for 75 frames (or none at all) has nothing to show.
    if (frameHeight <= 0)
        return;

    const auto frameIndex = static_cast<int> (std::lround (sliderPosProportional * static_cast<float> (lastKnobFrame)));

    g.drawImage (knobFilmstrip,
                 x, y, width, height,
                 0, frameIndex * frameHeight, knobFilmstrip.getWidth(), frameHeight,
                 false);
}
