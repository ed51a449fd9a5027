/*
 * Handles hover reporting for the gain knobs and the threshold slider, the threshold slider's dB
 * text, the look of the invisible threshold slider and the painting of the knob value bubble. A
 * gain knob runs the slider's own enter and exit handling and then calls its owner's callback. The
 * threshold slider skips the slider's hover handling and passes the hover straight to the display.
 */
#include "Controls.h"

#include "OpenGLVisualizerComponent.h"

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
void GainKnob::mouseEnter (const juce::MouseEvent& event)
{
    // The base handling runs first, so the slider's own hover state is current when the owner
    // reacts.
    juce::Slider::mouseEnter (event);

    if (onHoverChanged)
        onHoverChanged (true);
}

void GainKnob::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);

    if (onHoverChanged)
        onHoverChanged (false);
}

//==============================================================================
// The slider only carries the hover state to the display, which draws the glow; it has no
// hover handling of its own to run.
void ThresholdSlider::mouseEnter (const juce::MouseEvent&)
{
    // The pointer is null before the owner sets it and after it is cleared, so the hover is then
    // dropped.
    if (visualizer != nullptr)
        visualizer->setHoverAmount (true);
}

void ThresholdSlider::mouseExit (const juce::MouseEvent&)
{
    if (visualizer != nullptr)
        visualizer->setHoverAmount (false);
}

juce::String ThresholdSlider::getTextFromValue (double value)
{
    // Full gain reads as plain 0 dB rather than "+0.00 dB".
    if (juce::exactlyEqual (value, 1.0))
        return "0.00 dB";

    // For example, 0.5 gives about −6.02 dB, shown as "-6.02 dB". Levels at or below −100 dB,
    // including a gain of 0, read as minus infinity, and other non-negative levels get a plus
    // sign.
    const auto level = juce::Decibels::gainToDecibels (value);
    return juce::Decibels::toString (level, 2, -100.0, true);
}

//==============================================================================
void ThresholdSliderLookAndFeel::drawLinearSlider (juce::Graphics&, int, int, int, int, float, float, float,
                                                   juce::Slider::SliderStyle, juce::Slider&)
{
}

int ThresholdSliderLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // The same fixed 24 px for every slider using this look-and-feel.
    return thumbRadius;
}

//==============================================================================
KnobValueBubble::KnobValueBubble()
{
    // The pointer must keep reaching the knob beneath the bubble.
    setInterceptsMouseClicks (false, false);
    // Keeps the bubble above its siblings.
    setAlwaysOnTop (true);
}

void KnobValueBubble::paint (juce::Graphics& g)
{
    // Inset 1 px, so the 1-px outline stays inside the component's bounds.
    const auto box = getLocalBounds().toFloat().reduced (1.0f);

    // Alpha 235 of 255: almost opaque.
    g.setColour (juce::Colour ((juce::uint8) 20, (juce::uint8) 20, (juce::uint8) 20, (juce::uint8) 235));
    g.fillRoundedRectangle (box, 2.0f);

    g.setColour (juce::Colour ((juce::uint8) 60, (juce::uint8) 60, (juce::uint8) 60));
    g.drawRoundedRectangle (box, 2.0f, 1.0f);

    g.setColour (juce::Colours::white);

    if (typeface != nullptr)
        g.setFont (juce::Font (juce::FontOptions (typeface)).withHeight (20.0f));

    // Centred with no ellipsis, so text wider than the bubble is cut off.
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}
