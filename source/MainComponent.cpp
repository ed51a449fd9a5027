/*
 * Builds the editor's fixed 1200×700 layout from images: a GL waveform display, an invisible
 * threshold slider over the display's upper half, clip-mode and oversampling switches with image
 * captions, and two gain knobs that share one value bubble. It also places the settings header and
 * a power button that toggles bypass. Parameter attachments are created last in the constructor;
 * the clip-mode switch also writes its parameter itself in buttonClicked. A 15 Hz timer copies
 * bypass and threshold into the power button and the display. A global mouse listener drives the
 * display's hover glow, and the destructor removes that listener before anything else.
 */
#include "MainComponent.h"

#include "PluginProcessor.h"
#include "ProductInfo.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    juce::Image loadImage (const char* data, int size)
    {
        // ImageCache keeps decoded images keyed by their data, so a repeated load reuses the
        // decoded image.
        return juce::ImageCache::getFromMemory (data, size);
    }

    float normalisedValueOf (juce::AudioProcessorValueTreeState& parameters, const char* parameterID)
    {
        // A parameter that is not found reads as 0, meaning off.
        if (auto* parameter = parameters.getParameter (parameterID))
            return parameter->getValue();

        return 0.0f;
    }
} // namespace

//==============================================================================
MainComponent::SvgButtonComponent::SvgButtonComponent()
{
    // Turning currentColor into white gives the drawable one concrete colour that replaceColour
    // can then swap.
    const auto svgText = juce::String::fromUTF8 (BinaryData::power_svg, BinaryData::power_svgSize)
                             .replace ("currentColor", "#FFFFFF");

    if (auto xml = juce::XmlDocument::parse (svgText))
        svgDrawable = juce::Drawable::createFromSVG (*xml);

    // An icon that does not parse leaves the button without images: it still clicks, it shows nothing.
    if (svgDrawable != nullptr)
    {
        const auto recoloured = [this] (juce::Colour colour)
        {
            // Each state gets its own copy, because replaceColour changes the drawable in place.
            auto copy = svgDrawable->createCopy();

            // White images need no replacement.
            if (colour != juce::Colours::white)
                copy->replaceColour (juce::Colours::white, colour);

            return copy;
        };

        const auto normal = recoloured (juce::Colours::white);
        const auto over = recoloured (juce::Colours::orange);
        const auto down = recoloured (juce::Colours::orange);
        // The "on" images show while the toggle state is true, which is bypassed.
        const auto normalOn = recoloured (juce::Colour (229, 149, 33));
        const auto overOn = recoloured (juce::Colour (255, 195, 80));
        const auto downOn = recoloured (juce::Colour (242, 165, 52));

        // The button keeps copies of its own.
        svgButton.setImages (normal.get(), over.get(), down.get(), nullptr,
                             normalOn.get(), overOn.get(), downOn.get(), nullptr);
    }

    addAndMakeVisible (svgButton);
    svgButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    svgButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
}

void MainComponent::SvgButtonComponent::resized()
{
    // An 8-px inset leaves a 32×32 image area in the 48×48 button.
    svgButton.setBounds (getLocalBounds().reduced (8));
}

//==============================================================================
MainComponent::MainComponent (QuorvaneAudioProcessor& p)
    : processorRef (p)
{
    {
        QUORVANE_SIGNPOST_INTERVAL ("MainComponent()");

        auto& parameters = processorRef.parameters;

        // Mouse events from anywhere on the desktop reach mouseMove, so the hover band updates
        // even over child components.
        juce::Desktop::getInstance().addGlobalMouseListener (this);

        // The display is created first, because the threshold slider's bounds are taken from it
        // further down.
        createVisualizer();

        // The same typeface is shared with the gain bubble.
        displayTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MBF_Origin_ttf, BinaryData::MBF_Origin_ttfSize);

        // Backgrounds and logos.
        backgroundImage = loadImage (BinaryData::uiv3_bg_main_png, BinaryData::uiv3_bg_main_pngSize);
        controlsBackground.setImage (loadImage (BinaryData::uiv3_bg_controls_png, BinaryData::uiv3_bg_controls_pngSize));
        // The control strip runs from y 511 to 700, the bottom of the layout.
        controlsBackground.setBounds (0, 511, 1200, 189);
        addAndMakeVisible (controlsBackground);
        logo.setImage (loadImage (BinaryData::uiv3_logo_png, BinaryData::uiv3_logo_pngSize));
        logo.setBounds (40, 22, 140, 56);
        addAndMakeVisible (logo);
        makerLogoImage = loadImage (BinaryData::tolmar_audio_logo_white_png, BinaryData::tolmar_audio_logo_white_pngSize);

        // Clip-mode switch; this component listens before its attachment does (see buttonClicked).
        clipModeButton.setBounds (404, 588, 84, 42);
        clipModeButton.setLookAndFeel (&otherLookAndFeel);
        clipModeButton.addListener (this);
        // Any non-zero value means hard clipping. No notification is sent, so buttonClicked does
        // not write the value back.
        clipModeButton.setToggleState (normalisedValueOf (parameters, QuorvaneAudioProcessor::ParameterIDs::clipMode) != 0.0f,
                                       juce::dontSendNotification);
        addAndMakeVisible (clipModeButton);
        // The captions are refreshed whenever the button reports a state change.
        clipModeButton.onStateChange = [this]
        { updateClipModeCaptions(); };

        modeLabel.setImage (loadImage (BinaryData::uiv3_label_MODE_png, BinaryData::uiv3_label_MODE_pngSize));
        modeLabel.setBounds (412, 645, 69, 30);
        addAndMakeVisible (modeLabel);
        hardActivatedImage = loadImage (BinaryData::uiv3_label_HARD_activated_png, BinaryData::uiv3_label_HARD_activated_pngSize);
        hardDeactivatedImage = loadImage (BinaryData::uiv3_label_HARD_deactivated_png, BinaryData::uiv3_label_HARD_deactivated_pngSize);
        hardLabel.setBounds (497, 598, 48, 24);
        addAndMakeVisible (hardLabel);
        softActivatedImage = loadImage (BinaryData::uiv3_label_SOFT_activated_png, BinaryData::uiv3_label_SOFT_activated_pngSize);
        softDeactivatedImage = loadImage (BinaryData::uiv3_label_SOFT_deactivated_png, BinaryData::uiv3_label_SOFT_deactivated_pngSize);
        softLabel.setBounds (345, 598, 48, 24);
        addAndMakeVisible (softLabel);
        // Sets the initial captions from the toggle state set above.
        updateClipModeCaptions();

        // Gain knobs.
        for (auto* knob : {&inputGainKnob, &outputGainKnob})
        {
            // No text box; the knob's value is shown in the bubble while the knob is hovered.
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        }

        inputGainKnob.setBounds (110, 540, 120, 120);
        inputGainKnob.setLookAndFeel (&otherLookAndFeel);
        addAndMakeVisible (inputGainKnob);
        inputLabelImage = loadImage (BinaryData::uiv3_label_INPUT_png, BinaryData::uiv3_label_INPUT_pngSize);
        inputLabel.setImage (inputLabelImage);
        inputLabel.setBounds (140, 645, 63, 30);
        addAndMakeVisible (inputLabel);

        outputGainKnob.setBounds (972, 540, 120, 120);
        outputGainKnob.setLookAndFeel (&otherLookAndFeel);
        addAndMakeVisible (outputGainKnob);
        outputLabelImage = loadImage (BinaryData::uiv3_label_OUTPUT_png, BinaryData::uiv3_label_OUTPUT_pngSize);
        outputLabel.setImage (outputLabelImage);
        outputLabel.setBounds (989, 645, 81, 30);
        addAndMakeVisible (outputLabel);

        // Value bubble and the knobs' reactions.
        gainBubble.typeface = displayTypeface;
        // Added hidden; it is shown only while a knob is hovered.
        addChildComponent (gainBubble);
        inputGainKnob.onHoverChanged = [this] (bool isHovered)
        { gainKnobHoverChanged (inputGainKnob, isHovered); };
        outputGainKnob.onHoverChanged = [this] (bool isHovered)
        { gainKnobHoverChanged (outputGainKnob, isHovered); };
        inputGainKnob.onValueChange = [this]
        { gainKnobValueChanged (inputGainKnob); };
        outputGainKnob.onValueChange = [this]
        { gainKnobValueChanged (outputGainKnob); };

        // Oversampling switch.
        oversamplingButton.setBounds (731, 588, 84, 42);
        oversamplingButton.setLookAndFeel (&otherLookAndFeel);
        oversamplingButton.addListener (this);
        oversamplingButton.setToggleState (normalisedValueOf (parameters, QuorvaneAudioProcessor::ParameterIDs::oversampling) != 0.0f,
                                           juce::dontSendNotification);
        addAndMakeVisible (oversamplingButton);
        oversamplingButton.onStateChange = [this]
        { updateOversamplingCaptions(); };

        oversamplingLabel.setImage (loadImage (BinaryData::label_OVERSAMPLING_png, BinaryData::label_OVERSAMPLING_pngSize));
        oversamplingLabel.setBounds (690, 645, 160, 30);
        addAndMakeVisible (oversamplingLabel);
        offActivatedImage = loadImage (BinaryData::label_OFF_activated_png, BinaryData::label_OFF_activated_pngSize);
        offDeactivatedImage = loadImage (BinaryData::label_OFF_deactivated_png, BinaryData::label_OFF_deactivated_pngSize);
        offLabel.setBounds (689, 595, 30, 27);
        addAndMakeVisible (offLabel);
        onActivatedImage = loadImage (BinaryData::label_ON_activated_png, BinaryData::label_ON_activated_pngSize);
        onDeactivatedImage = loadImage (BinaryData::label_ON_deactivated_png, BinaryData::label_ON_deactivated_pngSize);
        onLabel.setBounds (829, 595, 28, 27);
        addAndMakeVisible (onLabel);
        updateOversamplingCaptions();

        // Invisible threshold slider over the upper half of the display, where the line moves.
        thresholdSlider.addListener (this);
        // Mouse events over the slider, which sits above the display, also reach this component's
        // hover handlers.
        thresholdSlider.addMouseListener (this, true);

        if (visualizer != nullptr)
        {
            if (auto* threshold = parameters.getRawParameterValue (QuorvaneAudioProcessor::ParameterIDs::threshold))
                visualizer->setThreshold (threshold->load());

            const auto display = visualizer->getBounds();
            // With the display at (0, 100, 1200, 390), the slider is at x −25, y 64, 1250 wide and
            // 195 + 36 = 231 high. Its bottom at y 295 is the display's vertical middle.
            thresholdSlider.setBounds (display.getX() - 25,
                                       display.getY() - 36,
                                       display.getWidth() + 50,
                                       (int)(display.getHeight() * 0.5 + 12.0 + 24.0));
        }

        // Null when no display exists.
        thresholdSlider.visualizer = visualizer.get();
        thresholdSlider.setSliderStyle (juce::Slider::LinearVertical);
        thresholdSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        thresholdSlider.setNumDecimalPlacesToDisplay (2);
        // A click does not jump the threshold to the pointer; only dragging moves it.
        thresholdSlider.setSliderSnapsToMousePosition (false);
        thresholdSlider.setLookAndFeel (&thresholdSliderLookAndFeel);
        // Kept on top, so it gets the mouse above the display.
        thresholdSlider.setAlwaysOnTop (true);
        addAndMakeVisible (thresholdSlider);

        // Settings header and power button.
        addAndMakeVisible (burgerMenuHeader);
        burgerMenuHeader.menuLookAndFeel = &settingsMenuLookAndFeel;
        burgerMenuHeader.processor = &processorRef;
        burgerMenuHeader.setBounds (1130, 35, 47, 39);

        powerButton.setBounds (1060, 24, 48, 48);
        addAndMakeVisible (powerButton);
        // A toggled-on power button means bypassed.
        const auto bypassed = normalisedValueOf (parameters, QuorvaneAudioProcessor::ParameterIDs::bypass) != 0.0f;
        powerButton.svgButton.setToggleState (bypassed, juce::dontSendNotification);

        if (visualizer != nullptr)
            visualizer->setBypassed (bypassed);

        powerButton.svgButton.onClick = [this]
        { togglePowerFromClick(); };

        // Attachments last, so the values they apply reach the reactions installed above.
        using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
        using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
        // Each attachment sets its control from the parameter at once and keeps the two in step
        // from then on.
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (parameters, QuorvaneAudioProcessor::ParameterIDs::threshold, thresholdSlider));
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (parameters, QuorvaneAudioProcessor::ParameterIDs::clipMode, clipModeButton));
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (parameters, QuorvaneAudioProcessor::ParameterIDs::oversampling, oversamplingButton));
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (parameters, QuorvaneAudioProcessor::ParameterIDs::inputGain, inputGainKnob));
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (parameters, QuorvaneAudioProcessor::ParameterIDs::outputGain, outputGainKnob));
    }

    // Polls bypass and threshold (see timerCallback).
    startTimerHz (15);
}

MainComponent::~MainComponent()
{
    // No mouse handler may run on a half-destroyed component: stop listening before anything goes.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);

    // The slider's pointer is cleared before the display goes, so a late hover cannot reach a
    // deleted display. The listener and the child are removed, and then the display is deleted.
    if (visualizer != nullptr)
    {
        thresholdSlider.visualizer = nullptr;
        visualizer->removeMouseListener (this);
        removeChildComponent (visualizer.get());
        visualizer.reset();
    }

    // Each control drops its look-and-feel, so none still refers to one when those objects are
    // destroyed.
    thresholdSlider.setLookAndFeel (nullptr);
    oversamplingButton.setLookAndFeel (nullptr);
    inputGainKnob.setLookAndFeel (nullptr);
    outputGainKnob.setLookAndFeel (nullptr);
    clipModeButton.setLookAndFeel (nullptr);
}

void MainComponent::createVisualizer()
{
    // A second call does nothing.
    if (visualizer != nullptr)
        return;

    visualizer = std::make_unique<OpenGLVisualizerComponent>();

    // Without a ring buffer the display gets no samples.
    if (auto ring = processorRef.ringBuffer)
        visualizer->setRingBuffer (ring);

    visualizer->setBounds (0, 100, 1200, 390);

    auto& parameters = processorRef.parameters;

    if (auto* threshold = parameters.getRawParameterValue (QuorvaneAudioProcessor::ParameterIDs::threshold))
        visualizer->setThreshold (threshold->load());

    const auto* bypass = parameters.getRawParameterValue (QuorvaneAudioProcessor::ParameterIDs::bypass);
    // A plain value above 0.5 means bypassed; a missing parameter means not bypassed.
    visualizer->setBypassed (bypass != nullptr && bypass->load() > 0.5f);

    addAndMakeVisible (*visualizer);
    thresholdSlider.visualizer = visualizer.get();
    // True: events from the display's children are included too.
    visualizer->addMouseListener (this, true);
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    QUORVANE_SIGNPOST_INTERVAL ("Main::paint()");

    g.setOpacity (1.0f);
    // The background is stretched over the full 1200×700.
    g.drawImageWithin (backgroundImage, 0, 0, 1200, 700, juce::RectanglePlacement::stretchToFit, false);
    g.setOpacity (0.2f);
    // The maker logo is drawn at 20 % opacity, then the opacity is reset for later drawing.
    g.drawImageWithin (makerLogoImage, 573, 22, 50, 55, juce::RectanglePlacement::stretchToFit, false);
    g.setOpacity (1.0f);
}

void MainComponent::paintOverChildren (juce::Graphics& g)
{
    QUORVANE_SIGNPOST_INTERVAL ("Main::paintOverChildren()");

    g.setColour (juce::Colours::black);

    if (visualizer != nullptr)
    {
        const auto display = visualizer->getBounds();
        // Draws an 18-px black strip under the display, over the children, with a 1-px grey line
        // as its last row. With the display's bottom at 490, the strip covers 490–507 and the line
        // sits at 507, just above the control strip at 511.
        const auto stripTop = display.getBottom();

        g.fillRect (display.getX(), stripTop, display.getWidth(), 18);
        g.setColour (juce::Colour::fromRGBA (60, 60, 60, 255));
        g.fillRect (display.getX(), stripTop + 17, display.getWidth(), 1);
    }
}

void MainComponent::resized()
{
    // The layout is fixed; the editor scales this component with a transform.
}

//==============================================================================
void MainComponent::updateClipModeCaptions()
{
    // Toggled on means hard clipping; the activated image goes to the chosen mode's caption.
    const auto hardClipping = clipModeButton.getToggleState();
    softLabel.setImage (hardClipping ? softDeactivatedImage : softActivatedImage);
    hardLabel.setImage (hardClipping ? hardActivatedImage : hardDeactivatedImage);
}

void MainComponent::updateOversamplingCaptions()
{
    const auto oversampling = oversamplingButton.getToggleState();
    offLabel.setImage (oversampling ? offDeactivatedImage : offActivatedImage);
    onLabel.setImage (oversampling ? onActivatedImage : onDeactivatedImage);
}

void MainComponent::buttonClicked (juce::Button* button)
{
    // The oversampling switch also calls this listener but is left to its attachment alone.
    if (button != &clipModeButton)
        return;

    // Set before the attachment sees the click, so the host gets the change without a gesture.
    const auto hardClipping = clipModeButton.getToggleState();

    // Writes 1 for hard and 0 for soft, normalised.
    if (auto* clipMode = processorRef.parameters.getParameter (QuorvaneAudioProcessor::ParameterIDs::clipMode))
        clipMode->setValueNotifyingHost (hardClipping ? 1.0f : 0.0f);

    updateClipModeCaptions();
}

// Empty: this component has no combo boxes.
void MainComponent::comboBoxChanged (juce::ComboBox*) {}

void MainComponent::sliderValueChanged (juce::Slider* slider)
{
    // The slider's value goes straight to the display, so the line follows a drag before the timer
    // next runs.
    if (slider == &thresholdSlider && visualizer != nullptr)
        visualizer->setThreshold ((float)slider->getValue());
}

//==============================================================================
void MainComponent::gainKnobHoverChanged (GainKnob& knob, bool isHovered)
{
    if (isHovered)
    {
        bubbleTarget = &knob;
        refreshGainBubbleText();
        // A 92×32 bubble centred over the knob with its top 36 px above the knob. For the input
        // knob at (110, 540, 120) that is x 124, y 504.
        gainBubble.setBounds (knob.getX() + knob.getWidth() / 2 - 46, knob.getY() - 36, 92, 32);
        gainBubble.setVisible (true);
        // false: brought to the front without taking keyboard focus.
        gainBubble.toFront (false);
        return;
    }

    // A hover end that arrives after the other knob took the bubble over leaves it there.
    if (bubbleTarget == &knob)
    {
        bubbleTarget = nullptr;
        gainBubble.setVisible (false);
    }
}

void MainComponent::gainKnobValueChanged (GainKnob& knob)
{
    // Only the knob that currently holds the bubble updates its text.
    if (bubbleTarget == &knob)
        refreshGainBubbleText();
}

void MainComponent::refreshGainBubbleText()
{
    if (bubbleTarget == nullptr)
        return;

    const auto newText = formatGainText (bubbleTarget->getValue());

    // Repaints only when the text changes.
    if (newText != gainBubble.text)
    {
        gainBubble.text = newText;
        gainBubble.repaint();
    }
}

juce::String MainComponent::formatGainText (double decibels) const
{
    // Rounds to one decimal place: −3.46 becomes −3.5, shown as "-3.5 dB". −0.04 rounds to −0.0,
    // which is neither above nor below 0, so it shows "0.0 dB". std::abs keeps the sign from
    // appearing twice.
    const auto rounded = std::round (decibels * 10.0) / 10.0;
    const auto prefix = rounded > 0.0 ? "+" : (rounded < 0.0 ? "-" : "");
    return prefix + juce::String (std::abs (rounded), 1) + " dB";
}

//==============================================================================
void MainComponent::togglePowerFromClick()
{
    auto* bypass = processorRef.parameters.getParameter (QuorvaneAudioProcessor::ParameterIDs::bypass);

    if (bypass == nullptr)
        return;

    // Relative to the parameter, not to the button, which may not show a host change yet.
    const auto nowBypassed = bypass->getValue() == 0.0f;
    // nowBypassed is true when the parameter was 0, so each click flips the stored value.
    bypass->setValueNotifyingHost (nowBypassed ? 1.0f : 0.0f);
    // No notification is sent, so the change does not fire onClick again.
    powerButton.svgButton.setToggleState (nowBypassed, juce::dontSendNotification);

    if (visualizer != nullptr)
        visualizer->setBypassed (nowBypassed);
}

void MainComponent::timerCallback()
{
    auto& parameters = processorRef.parameters;
    // Keeps the power button and the display following bypass changes that come from the host.
    const auto bypassed = normalisedValueOf (parameters, QuorvaneAudioProcessor::ParameterIDs::bypass) != 0.0f;
    powerButton.svgButton.setToggleState (bypassed, juce::dontSendNotification);

    if (visualizer == nullptr)
        return;

    visualizer->setBypassed (bypassed);

    if (auto* threshold = parameters.getRawParameterValue (QuorvaneAudioProcessor::ParameterIDs::threshold))
    {
        const auto value = threshold->load();

        // NaN on either side counts as a change, so the first tick always passes the value on.
        if (!(value == lastThresholdValue))
        {
            lastThresholdValue = value;
            visualizer->setThreshold (value);
        }
    }
}

//==============================================================================
void MainComponent::mouseMove (const juce::MouseEvent& event)
{
    // Moving and entering both recompute the hover band from the pointer position.
    updateHoverBand (event);
}

void MainComponent::mouseEnter (const juce::MouseEvent& event)
{
    updateHoverBand (event);
}

void MainComponent::mouseExit (const juce::MouseEvent&)
{
    // Leaving always turns the glow off.
    if (visualizer != nullptr)
        visualizer->setHoverAmount (false);
}

void MainComponent::updateHoverBand (const juce::MouseEvent& event)
{
    if (visualizer == nullptr)
        return;

    // A hidden display never glows.
    if (!visualizer->isVisible())
    {
        visualizer->setHoverAmount (false);
        return;
    }

    // The glow band runs from 5 % to 45 % of the display's height; lower edges inclusive.
    const auto display = visualizer->getBounds().toFloat();
    // Taken relative to this component, because the event may come from the desktop, the slider or
    // the display.
    const auto position = event.getEventRelativeTo (this).position;

    const auto half = display.getHeight() * 0.5f;
    // With the display at y 100 and 390 high, half is 195 and the band is 156 high. Its top is 100
    // + 19.5 = 119.5 and its bottom is 275.5, which is 5 % and 45 % of the height.
    const auto top = display.getY() + (half - half * 0.8f) * 0.5f;
    const auto bottom = top + half * 0.8f;
    const auto right = display.getX() + display.getWidth();

    // The left and top edges count as inside; the right and bottom edges do not.
    const auto hover = position.x >= display.getX() && position.x < right && position.y >= top && position.y < bottom;

    visualizer->setHoverAmount (hover);
}

//==============================================================================
juce::String MainComponent::getShortBuildInfoString()
{
    // The build line used when there is no processor to describe.
    return "v" + PluginVersion + "  |  " + "Runtime Detection" + "  |  " + BuildSettings::architecture;
}

juce::String MainComponent::wrapperTypeToString (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
    case juce::AudioProcessor::wrapperType_VST:
        return "VST2";
    case juce::AudioProcessor::wrapperType_VST3:
        return "VST3";
    case juce::AudioProcessor::wrapperType_AudioUnit:
        return "AU";
    case juce::AudioProcessor::wrapperType_AudioUnitv3:
        return "AUv3";
    case juce::AudioProcessor::wrapperType_AAX:
        return "AAX";
    case juce::AudioProcessor::wrapperType_Standalone:
        return "Standalone";
    // Unity reads as "Unknown", like an undefined wrapper.
    case juce::AudioProcessor::wrapperType_Unity:
        return "Unknown";
    case juce::AudioProcessor::wrapperType_LV2:
        return "LV2";
    case juce::AudioProcessor::wrapperType_Undefined:
    default:
        return "Unknown";
    }
}
