#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "BurgerMenuHeader.h"
#include "Controls.h"
#include "OpenGLVisualizerComponent.h"
#include "OtherLookAndFeel.h"

#include <memory>
#include <vector>

class QuorvaneAudioProcessor;

//==============================================================================
/**
    The whole interface on a fixed 1200 x 700 design area, laid out once in the constructor;
    the editor window scales it with a single transform.

    It binds five parameters to their controls, hands the waveform display the processor's ring,
    and mirrors "bypass" and "threshold" into the power button and the display 15 times a second.
*/
class MainComponent final : public juce::Component,
                            public juce::Slider::Listener,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener,
                            public juce::Timer
{
public:
    //==============================================================================
    /** The power (bypass) button: a drawable button inset by 8 pixels, whose six state images are
        recoloured copies of the embedded power icon. It never toggles itself; its owner sets the state. */
    class SvgButtonComponent final : public juce::Component
    {
    public:
        SvgButtonComponent();

        void resized() override;

        juce::DrawableButton svgButton{"svgButton", juce::DrawableButton::ImageFitted};

    private:
        std::unique_ptr<juce::Drawable> svgDrawable;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvgButtonComponent)
    };

    //==============================================================================
    explicit MainComponent (QuorvaneAudioProcessor& p);
    ~MainComponent() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void timerCallback() override;

    /** Makes and wires the waveform display, unless there is one already. */
    void createVisualizer();

    /** The bubble text for a gain in dB: one decimal, halves away from zero, "+" above zero, e.g. "+3.5 dB". */
    juce::String formatGainText (double decibels) const;

    /** Sets the bubble's text from the value of the knob it belongs to; repaints only on a change. */
    void refreshGainBubbleText();

    /** The build line shown when no processor is known: version, "Runtime Detection" and architecture. */
    static juce::String getShortBuildInfoString();

    /** The plug-in format's name ("VST3", "AU", ...), or "Unknown". */
    static juce::String wrapperTypeToString (juce::AudioProcessor::WrapperType type);

    //==============================================================================
    // The parts of the interface, in construction order; the settings menu and the tests read them.
    QuorvaneAudioProcessor& processorRef;
    juce::Typeface::Ptr displayTypeface;

    ThresholdSlider thresholdSlider;
    juce::ToggleButton oversamplingButton;
    juce::ToggleButton clipModeButton;
    GainKnob inputGainKnob;
    GainKnob outputGainKnob;
    KnobValueBubble gainBubble;
    juce::Slider* bubbleTarget = nullptr;
    SvgButtonComponent powerButton;

    OtherLookAndFeel otherLookAndFeel;
    ThresholdSliderLookAndFeel thresholdSliderLookAndFeel;
    SettingsMenuLookAndFeel settingsMenuLookAndFeel;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    juce::Image backgroundImage;
    juce::ImageComponent controlsBackground, logo, oversamplingLabel, onLabel, offLabel, modeLabel, hardLabel,
        softLabel, inputLabel, outputLabel;

    std::unique_ptr<OpenGLVisualizerComponent> visualizer;
    BurgerMenuHeader burgerMenuHeader;

    juce::Image offActivatedImage, offDeactivatedImage, onActivatedImage, onDeactivatedImage, hardActivatedImage,
        hardDeactivatedImage, softActivatedImage, softDeactivatedImage, inputLabelImage, outputLabelImage,
        makerLogoImage;

    // The threshold the timer last passed to the display; NaN until the first tick.
    float lastThresholdValue = std::numeric_limits<float>::quiet_NaN();

private:
    void updateClipModeCaptions();
    void updateOversamplingCaptions();
    void gainKnobHoverChanged (GainKnob& knob, bool isHovered);
    void gainKnobValueChanged (GainKnob& knob);
    void togglePowerFromClick();
    void updateHoverBand (const juce::MouseEvent& event);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
