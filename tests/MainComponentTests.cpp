/*
 * Tests the plugin's main editor component in two ways: through a real host window, and through
 * direct calls on a bare component. The areas covered are child layout and stacking, the strip
 * painted under the display, the gain and build-line text, the gain bubble that follows knob
 * hover, the switch captions, power-button bypass, and the timer that mirrors host bypass and
 * threshold into the display. The fixture builds a processor, its editor at 1200 x 700, and a
 * HostWindow that places the editor at 100, 100, so tests turn design coordinates into window
 * coordinates by adding 100. Host automation is set from a separate thread, and tests then pump
 * the message loop until the component has caught up. HostParameterLog listens to every parameter
 * and counts what a host's edit controller would see.
 */
#include <gtest/gtest.h>

#include "MainComponent.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "helpers/BuildArchitecture.h"
#include "helpers/EditorTestHost.h"

#include <cmath>
#include <limits>
#include <map>
#include <thread>

#include "helpers/VisualizerProbe.h" // last: it brings in Xlib's macros

using EditorTestHost::HostWindow;
using EditorTestHost::runMessagesFor;
using EditorTestHost::runMessagesUntil;
using Probe = VisualizerProbe;
using IDs = QuorvaneAudioProcessor::ParameterIDs;

namespace
{
    // Puts a rectangle's x, y, width and height into failure messages, so a failed bounds check
    // shows where the child actually is and not just that it differs.
    juce::String describe (juce::Rectangle<int> r)
    {
        return r.toString();
    }

    // Sets a parameter the way a host does: from a thread of its own, with a notification.
    void setFromHostThread (QuorvaneAudioProcessor& processor, const char* parameterID, float normalisedValue)
    {
        // The lambda captures by reference, which holds only because join below waits before the
        // arguments go out of scope. The change therefore arrives off the message thread, as a
        // host's would, and the UI only sees it after messages are pumped.
        std::thread host ([&]
                          { processor.parameters.getParameter (parameterID)->setValueNotifyingHost (normalisedValue); });
        host.join();
    }

    float normalisedValue (QuorvaneAudioProcessor& processor, const char* parameterID)
    {
        // Returns the normalised 0..1 value, not the real-world one, so a switch reads exactly 0
        // or 1 here.
        return processor.parameters.getParameter (parameterID)->getValue();
    }

    // Counts value changes and change gestures of the parameters, as a host's edit controller sees them.
    struct HostParameterLog final : public juce::AudioProcessorParameter::Listener
    {
        // Registers on every parameter on construction and removes itself in the destructor, so a
        // log counts only what happens during its lifetime; it must not outlive the processor it
        // refers to.
        explicit HostParameterLog (juce::AudioProcessor& p)
            : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~HostParameterLog() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        // Counts are keyed by parameter index; only gesture starts are added, so a begin and end
        // pair counts as one gesture.
        void parameterValueChanged (int index, float) override { ++valueChanges[index]; }
        void parameterGestureChanged (int index, bool starting) override { gestures[index] += starting ? 1 : 0; }

        // Sums the value changes of all parameters; used to prove that opening the editor writes
        // no parameter at all.
        int totalValueChanges() const
        {
            int total = 0;

            for (auto& entry : valueChanges)
                total += entry.second;

            return total;
        }

        int valueChangesOf (const char* parameterID) const { return lookup (valueChanges, parameterID); }
        int gesturesOf (const char* parameterID) const { return lookup (gestures, parameterID); }

    private:
        // Finds the parameter with the given string ID by scanning the processor, then looks its
        // index up; an unknown ID and a parameter that never changed both give 0.
        int lookup (const std::map<int, int>& counts, const char* parameterID) const
        {
            for (auto* parameter : processor.getParameters())
                if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withID != nullptr && withID->paramID == parameterID)
                    if (auto it = counts.find (parameter->getParameterIndex()); it != counts.end())
                        return it->second;

            return 0;
        }

        juce::AudioProcessor& processor;
        // Entries appear only on the first notification for an index, which is why lookup treats a
        // missing entry as 0.
        std::map<int, int> valueChanges, gestures;
    };

    //==============================================================================
    // A processor with its editor at full design size (scale 1) in a host window, the editor at 100, 100,
    // so that window coordinates are design coordinates plus 100.
    class MainComponentInHost : public ::testing::Test
    {
    protected:
        // Order matters: the editor is sized before the host window is built around it, and the
        // main component is then found as the editor's first child. The final 100 ms of messages
        // let the window's first layout and timers run before each test.
        void SetUp() override
        {
            editor.reset (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setSize (1200, 700);
            host = std::make_unique<HostWindow> (*editor, juce::Point<int> (100, 100));
            // dynamic_cast gives null if the first child is not a MainComponent, which the next
            // assertion turns into a setup failure, not a crash in the test.
            main = dynamic_cast<MainComponent*> (editor->getChildComponent (0));
            ASSERT_NE (main, nullptr);
            ASSERT_NE (main->visualizer, nullptr);
            runMessagesFor (100);
        }

        // The host window goes before the editor it shows, the reverse of construction, so the
        // window never holds a destroyed editor.
        void TearDown() override
        {
            host.reset();
            editor.reset();
        }

        // Example: design point 600, 200 becomes window point 700, 300.
        static juce::Point<float> windowPoint (float designX, float designY)
        {
            return {designX + 100.0f, designY + 100.0f};
        }

        // Uses the bounds in the parent, so it is correct only for direct children of the main
        // component, whose own origin is design 0, 0.
        static juce::Point<float> centreOf (const juce::Component& c)
        {
            return windowPoint ((float)c.getBounds().getCentreX(), (float)c.getBounds().getCentreY());
        }

        OpenGLVisualizerComponent& display() { return *main->visualizer; }

        // Declared first, so it is built before and destroyed after the editor and host that refer
        // to it.
        QuorvaneAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> host;
        // Not owned: the editor owns the main component, and this pointer is only valid between
        // SetUp and TearDown.
        MainComponent* main = nullptr;
    };
} // namespace

//==============================================================================
TEST_F (MainComponentInHost, ChildrenHaveTheLayoutBoundsInTheLayoutStackingOrder)
{
    // Each row's position in the array is the child's expected stacking position, counted from the
    // back.
    struct Row
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
        bool visible;
    };

    auto& m = *main;
    // The gain bubble's bounds are read from itself, so only its stacking position and its hidden
    // state are checked; the threshold slider reaches 25 px past both sides, from -25 to 1225.
    const Row rows[] = {
        {"visualizer", m.visualizer.get(), {0, 100, 1200, 390}, true},
        {"controlsBackground", &m.controlsBackground, {0, 511, 1200, 189}, true},
        {"logo", &m.logo, {40, 22, 140, 56}, true},
        {"clipModeButton", &m.clipModeButton, {404, 588, 84, 42}, true},
        {"modeLabel", &m.modeLabel, {412, 645, 69, 30}, true},
        {"hardLabel", &m.hardLabel, {497, 598, 48, 24}, true},
        {"softLabel", &m.softLabel, {345, 598, 48, 24}, true},
        {"inputGainKnob", &m.inputGainKnob, {110, 540, 120, 120}, true},
        {"inputLabel", &m.inputLabel, {140, 645, 63, 30}, true},
        {"outputGainKnob", &m.outputGainKnob, {972, 540, 120, 120}, true},
        {"outputLabel", &m.outputLabel, {989, 645, 81, 30}, true},
        {"oversamplingButton", &m.oversamplingButton, {731, 588, 84, 42}, true},
        {"oversamplingLabel", &m.oversamplingLabel, {690, 645, 160, 30}, true},
        {"offLabel", &m.offLabel, {689, 595, 30, 27}, true},
        {"onLabel", &m.onLabel, {829, 595, 28, 27}, true},
        {"burgerMenuHeader", &m.burgerMenuHeader, {1130, 35, 47, 39}, true},
        {"powerButton", &m.powerButton, {1060, 24, 48, 48}, true},
        {"gainBubble", &m.gainBubble, m.gainBubble.getBounds(), false},
        {"thresholdSlider", &m.thresholdSlider, {-25, 64, 1250, 231}, true},
    };

    // An extra or missing child would shift every row after it, so the count is checked first and
    // stops the test.
    ASSERT_EQ (m.getNumChildComponents(), (int)std::size (rows));

    for (int z = 0; z < (int)std::size (rows); ++z)
    {
        const auto& row = rows[z];
        // The message counts positions from 1 for reading; z itself is 0-based.
        EXPECT_EQ (m.getChildComponent (z), row.child) << "stacking position " << z + 1 << " should hold " << row.name;
        EXPECT_EQ (row.child->getBounds(), row.bounds) << row.name << " is at " << describe (row.child->getBounds());
        EXPECT_EQ (row.child->isVisible(), row.visible) << row.name;
    }

    // Both must be always-on-top so that they stay above the other children, which is why they are
    // the last two rows.
    EXPECT_TRUE (m.gainBubble.isAlwaysOnTop());
    EXPECT_TRUE (m.thresholdSlider.isAlwaysOnTop());
    EXPECT_EQ (m.getBounds(), juce::Rectangle<int> (0, 0, 1200, 700));
    // The slider points at the same display the main component owns, so drags on it can be passed
    // to the display.
    EXPECT_EQ (m.thresholdSlider.visualizer, m.visualizer.get());
}

TEST_F (MainComponentInHost, StripUnderTheDisplayIsBlackWithAGreyLastRowAndTheBackgroundBelow)
{
    // A snapshot with children at scale 1 shows what the window shows.
    const auto snapshot = main->createComponentSnapshot ({0, 0, 1200, 700}, true, 1.0f);

    // The component's own painting alone: what shows where no child and no strip covers it.
    juce::Image background (juce::Image::ARGB, 1200, 700, true);
    {
        juce::Graphics g (background);
        main->paint (g);
    }

    const auto grey = juce::Colour::fromRGBA (60, 60, 60, 255);

    // Rows 488, 489 and 511 are scanned but have no expectation: the display covers 100..489 and
    // the controls background starts at 511. Expected: 490..506 black, 507 grey, 508..510 the
    // component's own painting.
    for (int y = 488; y <= 511; ++y)
    {
        // Both edge columns and inner ones are sampled, so a strip narrower than the full width
        // fails.
        for (int x : {0, 1, 333, 600, 1198, 1199})
        {
            const auto pixel = snapshot.getPixelAt (x, y);

            if (y >= 490 && y <= 506)
            {
                EXPECT_EQ (pixel, juce::Colours::black) << "strip pixel " << x << ", " << y << " is " << pixel.toDisplayString (true);
            }
            else if (y == 507)
            {
                EXPECT_EQ (pixel, grey) << "grey row pixel " << x << " is " << pixel.toDisplayString (true);
            }
            else if (y >= 508 && y <= 510)
            {
                EXPECT_EQ (pixel, background.getPixelAt (x, y)) << "background pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F (MainComponentInHost, SecondCreateVisualizerChangesNothing)
{
    // createVisualizer must keep the same display object and add no second child when called
    // again.
    auto* before = main->visualizer.get();
    const auto children = main->getNumChildComponents();
    main->createVisualizer();
    EXPECT_EQ (main->visualizer.get(), before);
    EXPECT_EQ (main->getNumChildComponents(), children);
}

//==============================================================================
TEST (MainComponentText, FormatGainTextRoundsToATenthWithHalvesAwayFromZero)
{
    // Formatting needs only a constructed component, with no editor or window.
    QuorvaneAudioProcessor processor;
    MainComponent main (processor);

    // One decimal, halves away from zero: 12.25 gives 12.3 and -12.25 gives -12.3; anything that
    // rounds to zero, including -0.0 and -0.04, prints as 0.0 with no sign; other positive results
    // get a plus sign, as 9.96 gives +10.0.
    const struct
    {
        double decibels;
        const char* expected;
    } cases[] = {
        {3.46, "+3.5 dB"},
        {0.0, "0.0 dB"},
        {0.04, "0.0 dB"},
        {-0.04, "0.0 dB"},
        {-0.0, "0.0 dB"},
        {0.05, "+0.1 dB"},
        {-0.05, "-0.1 dB"},
        {12.25, "+12.3 dB"},
        {9.96, "+10.0 dB"},
        {-24.0, "-24.0 dB"},
        {24.0, "+24.0 dB"},
        {-12.25, "-12.3 dB"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (main.formatGainText (c.decibels), juce::String (c.expected)) << "for " << c.decibels << " dB";
}

TEST (MainComponentText, BuildLineAndFormatNames)
{
    // The architecture part comes from a helper, so the line matches whichever build runs the
    // test.
    EXPECT_EQ (MainComponent::getShortBuildInfoString(), "v1.0.3  |  Runtime Detection  |  " + TestHelpers::expectedArchitecture);

    // Values 0, 7 and 9 are expected to give Unknown; the rest map to their format names.
    const struct
    {
        int type;
        const char* expected;
    } cases[] = {{0, "Unknown"}, {1, "VST2"}, {2, "VST3"}, {3, "AU"}, {4, "AUv3"}, {5, "AAX"}, {6, "Standalone"}, {7, "Unknown"}, {8, "LV2"}, {9, "Unknown"}};

    for (const auto& c : cases)
        EXPECT_EQ (MainComponent::wrapperTypeToString ((juce::AudioProcessor::WrapperType)c.type), juce::String (c.expected))
            << "for wrapper type " << c.type;
}

//==============================================================================
TEST_F (MainComponentInHost, BubbleStandsOverTheHoveredKnobAndPassesBetweenKnobs)
{
    auto& m = *main;
    // Each bubble is 92 x 32, centred on its knob and 4 px above its top at 540. The input knob's
    // centre x is 170, giving 124..216; the output's is 1032, giving 986..1078.
    const juce::Rectangle<int> overInput{124, 504, 92, 32}, overOutput{986, 504, 92, 32};

    EXPECT_FALSE (m.gainBubble.isVisible());
    EXPECT_EQ (m.bubbleTarget, nullptr);

    host->moveMouse (centreOf (m.inputGainKnob));
    EXPECT_TRUE (m.gainBubble.isVisible());
    EXPECT_EQ (m.gainBubble.getBounds(), overInput) << describe (m.gainBubble.getBounds());
    // The text is the knob's current value put through the same formatter the text test checks.
    EXPECT_EQ (m.gainBubble.text, m.formatGainText (m.inputGainKnob.getValue()));

    // Straight onto the other knob: its exit and the other's enter both arrive, the bubble follows.
    host->moveMouse (centreOf (m.outputGainKnob));
    EXPECT_TRUE (m.gainBubble.isVisible());
    EXPECT_EQ (m.bubbleTarget, &m.outputGainKnob);
    EXPECT_EQ (m.gainBubble.getBounds(), overOutput) << describe (m.gainBubble.getBounds());
    // After moving between knobs, the bubble is the last child, so it is drawn over everything
    // else.
    EXPECT_EQ (m.getChildComponent (m.getNumChildComponents() - 1), &m.gainBubble) << "the bubble is brought to the front";

    // The opposite order of the two notifications ends the same way.
    m.inputGainKnob.onHoverChanged (true);
    m.outputGainKnob.onHoverChanged (false);
    EXPECT_TRUE (m.gainBubble.isVisible());
    EXPECT_EQ (m.bubbleTarget, &m.inputGainKnob);
    EXPECT_EQ (m.gainBubble.getBounds(), overInput);

    // Brings the real pointer back in line with the state set by direct calls, before leaving the
    // knobs.
    host->moveMouse (centreOf (m.inputGainKnob));
    EXPECT_EQ (m.bubbleTarget, &m.inputGainKnob);
    // Design 600, 520 is over neither knob, so the bubble hides and its target clears.
    host->moveMouse (windowPoint (600.0f, 520.0f));
    EXPECT_FALSE (m.gainBubble.isVisible());
    EXPECT_EQ (m.bubbleTarget, nullptr);
}

TEST_F (MainComponentInHost, BubbleTextFollowsOnlyItsOwnKnob)
{
    auto& m = *main;
    host->moveMouse (centreOf (m.outputGainKnob));
    ASSERT_EQ (m.bubbleTarget, &m.outputGainKnob);
    // Kept to prove that a change of the other knob leaves this text alone.
    const auto shown = m.gainBubble.text;

    // Automation of the other knob leaves the text alone.
    setFromHostThread (processor, IDs::inputGain, 0.9f);
    // Waiting for the input knob's value shows that the change reached the message thread, so an
    // unchanged bubble text cannot just be a late update.
    ASSERT_TRUE (runMessagesUntil ([&]
                                   { return m.inputGainKnob.getValue() > 18.0; }));
    EXPECT_EQ (m.gainBubble.text, shown);

    // Normalised 0.25 on the output gain is expected to show -12.0 dB; the wait fails if the text
    // never follows.
    setFromHostThread (processor, IDs::outputGain, 0.25f);
    ASSERT_TRUE (runMessagesUntil ([&]
                                   { return m.gainBubble.text == "-12.0 dB"; }))
        << m.gainBubble.text;
}

//==============================================================================
TEST_F (MainComponentInHost, CaptionsFollowEachSwitchFromTheParameterAndFromAClick)
{
    auto& m = *main;

    // Checks both switches and all four captions at once: hard and soft follow clip mode, on and
    // off follow oversampling, each as an activated or deactivated image.
    const auto expectCaptions = [&] (bool hard, bool oversampling, const char* when)
    {
        EXPECT_EQ (m.clipModeButton.getToggleState(), hard) << when;
        EXPECT_TRUE (m.hardLabel.getImage() == (hard ? m.hardActivatedImage : m.hardDeactivatedImage)) << when;
        EXPECT_TRUE (m.softLabel.getImage() == (hard ? m.softDeactivatedImage : m.softActivatedImage)) << when;
        EXPECT_EQ (m.oversamplingButton.getToggleState(), oversampling) << when;
        EXPECT_TRUE (m.offLabel.getImage() == (oversampling ? m.offDeactivatedImage : m.offActivatedImage)) << when;
        EXPECT_TRUE (m.onLabel.getImage() == (oversampling ? m.onActivatedImage : m.onDeactivatedImage)) << when;
    };

    // The caption pairs must be told apart for this test to mean anything.
    ASSERT_FALSE (m.hardActivatedImage == m.hardDeactivatedImage);
    ASSERT_FALSE (m.offActivatedImage == m.offDeactivatedImage);

    expectCaptions (false, false, "at start");

    // A host change arrives off the message thread, so the button is polled until it follows
    // before the captions are checked.
    setFromHostThread (processor, IDs::clipMode, 1.0f);
    runMessagesUntil ([&]
                      { return m.clipModeButton.getToggleState(); });
    expectCaptions (true, false, "after the host set clipMode");

    setFromHostThread (processor, IDs::oversampling, 1.0f);
    runMessagesUntil ([&]
                      { return m.oversamplingButton.getToggleState(); });
    expectCaptions (true, true, "after the host set oversampling");

    // A click flips the switch and writes the parameter, so both the captions and the normalised
    // value are checked.
    host->click (centreOf (m.clipModeButton));
    expectCaptions (false, true, "after a click on the clip-mode switch");
    EXPECT_EQ (normalisedValue (processor, IDs::clipMode), 0.0f);

    host->click (centreOf (m.oversamplingButton));
    expectCaptions (false, false, "after a click on the oversampling switch");
    EXPECT_EQ (normalisedValue (processor, IDs::oversampling), 0.0f);

    // A second round shows that captions keep following after each switch has been clicked once.
    setFromHostThread (processor, IDs::oversampling, 1.0f);
    runMessagesUntil ([&]
                      { return m.oversamplingButton.getToggleState(); });
    host->click (centreOf (m.clipModeButton));
    expectCaptions (true, true, "after a second round");
}

TEST_F (MainComponentInHost, ClipModeClickReachesTheHostWithoutAGestureAndOversamplingWithOne)
{
    // Created before the clicks, so it counts only what they cause.
    HostParameterLog log (processor);

    host->click (centreOf (main->clipModeButton));
    host->click (centreOf (main->oversamplingButton));

    // From 0, one click each brings both parameters to 1. Clip mode must reach the host with no
    // begin-gesture, and oversampling with exactly one.
    EXPECT_EQ (normalisedValue (processor, IDs::clipMode), 1.0f);
    EXPECT_EQ (normalisedValue (processor, IDs::oversampling), 1.0f);
    EXPECT_EQ (log.gesturesOf (IDs::clipMode), 0);
    EXPECT_GE (log.valueChangesOf (IDs::clipMode), 1);
    EXPECT_EQ (log.gesturesOf (IDs::oversampling), 1);
}

//==============================================================================
TEST_F (MainComponentInHost, PowerClickTogglesBypassRelativeToTheParameter)
{
    // The inner button holds the toggle state; the outer component is what the pointer clicks.
    auto& svgButton = main->powerButton.svgButton;
    const auto powerCentre = centreOf (main->powerButton);

    struct Step
    {
        const char* action;
        float hostValueBefore; // < 0: the host leaves "bypass" alone
        float expected;
    } steps[] = {
        {"first click", -1.0f, 1.0f},
        {"second click", -1.0f, 0.0f},
        // The host switched bypass on and the timer has not shown it yet: the click still inverts the parameter.
        {"click after an unmirrored host change", 1.0f, 0.0f},
    };

    // Each click must set the parameter to the inverse of its value before the click, not of what
    // the button shows. Button, display request and host log must all agree afterwards.
    for (const auto& step : steps)
    {
        if (step.hostValueBefore >= 0.0f)
        {
            // Stopping the timer keeps the button from following the host change, which is the
            // state the third step needs.
            main->stopTimer();
            setFromHostThread (processor, IDs::bypass, step.hostValueBefore);
            ASSERT_FALSE (svgButton.getToggleState()) << "the button has not followed yet";
        }

        // A fresh log for each step: one click must give exactly one value change and no gesture.
        HostParameterLog log (processor);
        host->click (powerCentre);

        EXPECT_EQ (normalisedValue (processor, IDs::bypass), step.expected) << step.action;
        EXPECT_EQ (svgButton.getToggleState(), step.expected != 0.0f) << step.action;
        EXPECT_EQ (Probe::bypassRequested (display()), step.expected != 0.0f) << step.action;
        EXPECT_EQ (log.valueChangesOf (IDs::bypass), 1) << step.action;
        EXPECT_EQ (log.gesturesOf (IDs::bypass), 0) << step.action;
    }
}

TEST_F (MainComponentInHost, TimerMirrorsHostBypassAndPassesTheThresholdOncePerChange)
{
    auto& m = *main;

    // The first tick passes the threshold although it never changed.
    ASSERT_TRUE (runMessagesUntil ([&]
                                   { return !std::isnan (m.lastThresholdValue); },
                                   1000.0));
    // A fresh processor's threshold is 1.0; lastThresholdValue starts as NaN, so even an unchanged
    // threshold is passed on the first tick.
    EXPECT_EQ (m.lastThresholdValue, 1.0f);

    // Host bypass reaches both the button and the display's bypass request within 300 ms of
    // messages.
    setFromHostThread (processor, IDs::bypass, 1.0f);
    ASSERT_TRUE (runMessagesUntil ([&]
                                   { return m.powerButton.svgButton.getToggleState(); },
                                   300.0));
    EXPECT_TRUE (Probe::bypassRequested (display()));

    setFromHostThread (processor, IDs::bypass, 0.0f);
    ASSERT_TRUE (runMessagesUntil ([&]
                                   { return !m.powerButton.svgButton.getToggleState(); },
                                   300.0));
    EXPECT_FALSE (Probe::bypassRequested (display()));

    // A value the display got from elsewhere stays while the parameter does not change.
    display().setThreshold (0.125f);
    // 250 ms spans several ticks, yet the display keeps 0.125, because the parameter did not
    // change.
    runMessagesFor (250.0);
    EXPECT_EQ (Probe::threshold (display()), 0.125f) << "an unchanged threshold is not passed again";

    setFromHostThread (processor, IDs::threshold, 0.5f);
    ASSERT_TRUE (runMessagesUntil ([&]
                                   { return m.lastThresholdValue == 0.5f; },
                                   300.0));
    EXPECT_EQ (Probe::threshold (display()), 0.5f);

    // After passing 0.5 once, the timer again leaves a value set directly on the display alone.
    display().setThreshold (0.25f);
    runMessagesFor (250.0);
    EXPECT_EQ (Probe::threshold (display()), 0.25f);
}

TEST (MainComponentTimer, FirstTickPassesTheThresholdEvenIfUnchanged)
{
    QuorvaneAudioProcessor processor;
    MainComponent main (processor);
    // Called directly with no window or running timer: lastThresholdValue starts as NaN, which
    // equals no float. The first tick replaces the 0.75 set on the display with the parameter's
    // 1.0.
    ASSERT_TRUE (std::isnan (main.lastThresholdValue));

    main.visualizer->setThreshold (0.75f);
    main.timerCallback();

    EXPECT_EQ (main.lastThresholdValue, 1.0f);
    EXPECT_EQ (Probe::threshold (*main.visualizer), 1.0f);
}

TEST (MainComponentOpening, ShowsTheParametersWithoutWritingAny)
{
    // Runs once with every switch parameter off and once with them on. The values are set before
    // the log and the component exist, so the log sees only what construction writes, and that
    // must be nothing.
    for (const bool on : {false, true})
    {
        QuorvaneAudioProcessor processor;

        for (auto* id : {IDs::clipMode, IDs::oversampling, IDs::bypass})
            processor.parameters.getParameter (id)->setValueNotifyingHost (on ? 1.0f : 0.0f);

        processor.parameters.getParameter (IDs::threshold)->setValueNotifyingHost (0.375f);

        HostParameterLog log (processor);
        MainComponent main (processor);

        EXPECT_EQ (log.totalValueChanges(), 0) << "opening with switches " << (on ? "on" : "off");
        EXPECT_EQ (main.clipModeButton.getToggleState(), on);
        EXPECT_TRUE (main.hardLabel.getImage() == (on ? main.hardActivatedImage : main.hardDeactivatedImage));
        EXPECT_TRUE (main.softLabel.getImage() == (on ? main.softDeactivatedImage : main.softActivatedImage));
        EXPECT_EQ (main.oversamplingButton.getToggleState(), on);
        EXPECT_TRUE (main.offLabel.getImage() == (on ? main.offDeactivatedImage : main.offActivatedImage));
        EXPECT_TRUE (main.onLabel.getImage() == (on ? main.onActivatedImage : main.onDeactivatedImage));
        EXPECT_EQ (main.powerButton.svgButton.getToggleState(), on);
        EXPECT_EQ (Probe::bypassRequested (*main.visualizer), on);
        // The threshold reaches the display and the slider during construction, before any timer
        // tick.
        EXPECT_FLOAT_EQ (Probe::threshold (*main.visualizer), 0.375f) << "before the first tick";
        EXPECT_FLOAT_EQ ((float)main.thresholdSlider.getValue(), 0.375f);
    }
}

//==============================================================================
TEST_F (MainComponentInHost, HoverBandHasInclusiveLowerAndExclusiveUpperEdges)
{
    // The display at 0, 100, 1200 x 390: the band is 0 <= x < 1200 and 119.5 <= y < 275.5.
    const struct
    {
        // The band edges 119.5 and 275.5 are 19.5 and 175.5 px below the display's top, that is,
        // 0.05 and 0.45 of its 390 px height.
        float x, y;
        bool hover;
    } cases[] = {
        {0.0f, 119.5f, true},
        {1199.5f, 275.4f, true},
        {600.0f, 200.0f, true},
        {600.0f, 120.0f, true},
        {1200.0f, 200.0f, false},
        {600.0f, 275.5f, false},
        {600.0f, 119.4f, false},
        {-0.5f, 200.0f, false},
        {600.0f, 400.0f, false},
        {600.0f, 80.0f, false},
    };

    for (const auto& c : cases)
    {
        // Start from the opposite state, so that each case has to switch it.
        host->moveMouse (c.hover ? windowPoint (600.0f, 600.0f) : windowPoint (600.0f, 200.0f));
        // An assertion rather than an expectation: from a wrong starting state a case could pass
        // without switching anything.
        ASSERT_EQ (Probe::hoverAmount (display()), c.hover ? 0.0f : 1.0f) << "before " << c.x << ", " << c.y;

        host->moveMouse (windowPoint (c.x, c.y));
        EXPECT_EQ (Probe::hoverAmount (display()), c.hover ? 1.0f : 0.0f) << "at " << c.x << ", " << c.y;
    }
}

TEST_F (MainComponentInHost, HoverIsOffWhileTheDisplayIsHiddenAndAfterAnyExit)
{
    host->moveMouse (windowPoint (600.0f, 200.0f));
    ASSERT_EQ (Probe::hoverAmount (display()), 1.0f);

    // Leaving the window: the exit alone switches the glow off.
    host->moveMouse ({-40.0f, -40.0f});
    EXPECT_EQ (Probe::hoverAmount (display()), 0.0f);

    // While hidden, pointer moves over its area must not switch the glow on; two moves inside the
    // area are made.
    display().setVisible (false);
    host->moveMouse (windowPoint (600.0f, 200.0f));
    host->moveMouse (windowPoint (610.0f, 210.0f));
    EXPECT_EQ (Probe::hoverAmount (display()), 0.0f) << "hidden display";
    // Shown again so that the fixture tears down the display as it was.
    display().setVisible (true);
}

TEST_F (MainComponentInHost, ThresholdDragMovesTheValueByTheDistanceAndPassesItToTheDisplay)
{
    auto& slider = main->thresholdSlider;
    // The threshold starts at 1.0 in a fresh processor.
    ASSERT_EQ (slider.getValue(), 1.0);

    const auto start = windowPoint (600.0f, 200.0f);
    host->moveMouse (start);
    // Pressing does not set the value from the pointer's position: it moves only with the drag's
    // distance.
    host->pressMouse (start);
    EXPECT_EQ (slider.getValue(), 1.0) << "a press does not jump to the pointer";

    // A 60 px drag downwards lowers the value without reaching 0. The new value must reach the
    // display and the parameter alike.
    host->dragMouse (start + juce::Point<float> (0.0f, 60.0f));
    host->releaseMouse (start + juce::Point<float> (0.0f, 60.0f));

    EXPECT_LT (slider.getValue(), 1.0);
    EXPECT_GT (slider.getValue(), 0.0);
    EXPECT_FLOAT_EQ (Probe::threshold (display()), (float)slider.getValue());
    EXPECT_FLOAT_EQ (normalisedValue (processor, IDs::threshold), (float)slider.getValue());
}

TEST_F (MainComponentInHost, ClosingWhileHoveringAndShowingTheBubbleIsSafe)
{
    host->moveMouse (windowPoint (600.0f, 200.0f));
    host->moveMouse (centreOf (main->inputGainKnob));
    ASSERT_TRUE (main->gainBubble.isVisible());

    // The window and then the editor are destroyed while the bubble shows and the display is
    // hovered.
    host.reset();
    editor.reset();

    // Events and timers after the editor is gone reach nothing of it.
    juce::Component other;
    // A second window then gets pointer moves and 100 ms of messages; the test passes if nothing
    // crashes.
    HostWindow otherHost (other, {0, 0}, 300, 200);
    other.setSize (300, 200);
    otherHost.moveMouse ({50.0f, 50.0f});
    otherHost.moveMouse ({150.0f, 60.0f});
    runMessagesFor (100.0);
    SUCCEED();
}

//==============================================================================
namespace
{
    // The colour of the fully covered pixels of a drawable rendered large; transparent if none.
    juce::Colour strokeColourOf (const juce::Drawable* drawable)
    {
        // A null drawable, such as a state without an image, gives transparent, which no expected
        // colour equals.
        if (drawable == nullptr)
            return juce::Colours::transparentBlack;

        // 240 x 240 is large enough for the icon's strokes to have fully covered pixels;
        // anti-aliased edge pixels have alpha below 255 and are ignored.
        juce::Image image (juce::Image::ARGB, 240, 240, true);
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, {0.0f, 0.0f, 240.0f, 240.0f}, juce::RectanglePlacement::centred, 1.0f);
        }

        // Opaque pixels are counted by their ARGB value; exactly one colour is expected for each
        // state image.
        std::map<juce::uint32, int> counts;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (auto pixel = image.getPixelAt (x, y); pixel.getAlpha() == 255)
                    ++counts[pixel.getARGB()];

        if (counts.empty())
            return juce::Colours::transparentBlack;

        if (counts.size() != 1)
            ADD_FAILURE() << "more than one opaque colour in one state image";

        // With several colours, the map's first key, the smallest ARGB value, is returned after
        // the failure is recorded.
        return juce::Colour (counts.begin()->first);
    }
} // namespace

TEST (PowerButton, SixStateImagesAreTheIconInItsStateColours)
{
    // The widget is built alone, without a MainComponent around it.
    MainComponent::SvgButtonComponent power;
    auto& button = power.svgButton;

    EXPECT_EQ (button.getName(), juce::String ("svgButton"));
    EXPECT_EQ (button.getStyle(), juce::DrawableButton::ImageFitted);
    // A click does not toggle the state by itself; only a handler can change it, as the click test
    // below relies on.
    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (button.findColour (juce::DrawableButton::backgroundOnColourId), juce::Colours::transparentBlack);

    const struct
    {
        bool toggledOn;
        juce::Button::ButtonState state;
        juce::Colour colour;
        const char* name;
    } images[] = {
        {false, juce::Button::buttonNormal, juce::Colour (0xffffffff), "normal"},
        {false, juce::Button::buttonOver, juce::Colours::orange, "over"},
        {false, juce::Button::buttonDown, juce::Colours::orange, "down"},
        {true, juce::Button::buttonNormal, juce::Colour (229, 149, 33), "normal on"},
        {true, juce::Button::buttonOver, juce::Colour (255, 195, 80), "over on"},
        {true, juce::Button::buttonDown, juce::Colour (242, 165, 52), "down on"},
    };

    // setState forces the visual state without a pointer, so each of the six images is selected in
    // turn.
    for (const auto& image : images)
    {
        button.setToggleState (image.toggledOn, juce::dontSendNotification);
        button.setState (image.state);
        EXPECT_EQ (strokeColourOf (button.getCurrentImage()), image.colour)
            << image.name << " shows " << strokeColourOf (button.getCurrentImage()).toDisplayString (true);
    }
}

TEST (PowerButton, ButtonIsInsetByEightPixels)
{
    MainComponent::SvgButtonComponent power;

    const struct
    {
        int size;
        juce::Rectangle<int> expected;
    } cases[] = {{48, {8, 8, 32, 32}}, {10, {8, 8, 0, 0}}, {16, {8, 8, 0, 0}}, {17, {8, 8, 1, 1}}};

    for (const auto& c : cases)
    {
        power.setSize (c.size, c.size);
        EXPECT_EQ (power.svgButton.getBounds(), c.expected) << "component of " << c.size << " x " << c.size;
    }
}

TEST (PowerButton, ClickWithoutHandlerLeavesTheToggleState)
{
    MainComponent::SvgButtonComponent power;
    power.setSize (48, 48);

    for (const bool on : {false, true})
    {
        power.svgButton.setToggleState (on, juce::dontSendNotification);
        // triggerClick is delivered through the message loop, hence the 50 ms of messages. With no
        // handler and no click toggling, the state stays as set.
        power.svgButton.triggerClick();
        runMessagesFor (50.0);
        EXPECT_EQ (power.svgButton.getToggleState(), on);
    }
}
