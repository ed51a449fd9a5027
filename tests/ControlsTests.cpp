/*
 * Tests the custom slider, knob and value-bubble controls. They check the threshold slider's
 * decibel text, and how the gain knob's hover callback is timed against the base slider's own
 * pop-up handling. They also check the threshold look-and-feel's drawing and track layout, the
 * bubble's drawing and click pass-through, and the threshold slider switching the display's line
 * glow. The hover tests show a real desktop window through GuiTestHelpers and move the pointer
 * between a point on the slider and a point off it. The drawing tests inspect snapshots with
 * countPixelsMatching.
 */
#include <gtest/gtest.h>

#include "Controls.h"
#include "OpenGLVisualizerComponent.h"
#include "helpers/GuiTestHelpers.h"
#include "helpers/VisualizerProbe.h"

#include <BinaryData.h>

#include <cmath>
#include <vector>

namespace
{
    // A window with one slider in it, showing the slider's value pop-up on hover so that the base
    // slider's own enter and exit handling can be seen.
    struct SliderWindow final : public juce::Component
    {
        // The slider fills 90 to 210 on both axes of the 300 by 300 window, so insideSlider hits
        // its centre and outsideSlider misses it. The pop-up appears on hover rather than on drag
        // and is parented to this window. Its 60000 ms hide timeout keeps it from vanishing
        // mid-test.
        explicit SliderWindow (juce::Slider& sliderToHold) : slider (sliderToHold)
        {
            setSize (300, 300);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setBounds (90, 90, 120, 120);
            slider.setPopupDisplayEnabled (false, true, this, 60000);
            addAndMakeVisible (slider);
        }

        // Because the pop-up is parented to this window, any visible child other than the slider
        // counts as the pop-up.
        bool isPopupShowing() const
        {
            for (auto* child : getChildren())
                if (child != &slider && child->isVisible())
                    return true;

            return false;
        }

        // Held by reference, not owned; each test declares the slider before the window, so the
        // slider outlives it.
        juce::Slider& slider;
    };

    // Screen coordinates for a window placed at windowOrigin: insideSlider is (150, 150) within
    // the window, the slider's centre, and outsideSlider is (20, 20), inside the window but clear
    // of the slider.
    const juce::Point<int> windowOrigin { 200, 200 };
    const juce::Point<int> insideSlider = windowOrigin + juce::Point<int> { 150, 150 };
    const juce::Point<int> outsideSlider = windowOrigin + juce::Point<int> { 20, 20 };

    // Tests every pixel against the predicate and returns the number that match; if bounds is
    // given, it receives the smallest rectangle holding all matches. For example, matches at (2,
    // 3) and (5, 1) return 2 and the bounds (2, 1, 4, 3); with no match, the bounds stay
    // default-constructed.
    int countPixelsMatching (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate,
                             juce::Rectangle<int>* bounds = nullptr)
    {
        int count = 0;
        juce::Rectangle<int> found;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (predicate (image.getPixelAt (x, y)))
                {
                    // The first match seeds the rectangle rather than being joined to the default
                    // one.
                    found = count == 0 ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });
                    ++count;
                }
            }
        }

        if (bounds != nullptr)
            *bounds = found;

        return count;
    }
} // namespace

//==============================================================================
TEST (ThresholdSliderText, GivesTheThresholdInDecibelsWithTwoDecimals)
{
    struct Case
    {
        double value;
        const char* expected;
    };

    // Each expected text is 20 log10 of the value, e.g. 0.5 gives -6.02 dB. Values at or below
    // 0.00001, the -100 dB point, show -INF, while one just above shows -100.00. 0.999999 keeps
    // its sign as -0.00, and 1.5 gets an explicit plus as +3.52.
    const std::vector<Case> cases {
        { 1.0, "0.00 dB" },
        { 0.5, "-6.02 dB" },
        { 0.25, "-12.04 dB" },
        { 0.1, "-20.00 dB" },
        { 0.0, "-INF dB" },
        { -0.5, "-INF dB" },
        { 0.00001, "-INF dB" },
        { 0.0000100001, "-100.00 dB" },
        { 0.999999, "-0.00 dB" },
        { 1.5, "+3.52 dB" },
    };

    // The range is 0 to 1, yet the cases include -0.5 and 1.5, so the text must come from the raw
    // value without clamping.
    ThresholdSlider slider;
    slider.setRange (0.0, 1.0);

    // The slider's own display settings must not reach the text.
    slider.setNumDecimalPlacesToDisplay (0);
    slider.setTextValueSuffix (" units");

    for (const auto& c : cases)
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.expected)) << "value " << c.value;
}

//==============================================================================
TEST (GainKnobHover, ReportsEnterAndExitAfterTheSlidersOwnHandling)
{
    // The callback records whether the pop-up was already visible when it ran, which shows whether
    // the base slider's enter or exit handling came first.
    GainKnob knob;
    SliderWindow window (knob);

    struct Call
    {
        bool hovered;
        bool popupShowingAtCall;
    };

    std::vector<Call> calls;
    knob.onHoverChanged = [&] (bool hovered) { calls.push_back ({ hovered, window.isPopupShowing() }); };

    // The first move outside the slider sets a known pointer position without entering the knob,
    // so no callback may fire yet.
    GuiTestHelpers::ScopedDesktopWindow shown (window, windowOrigin);
    GuiTestHelpers::movePointerTo (window, outsideSlider);
    ASSERT_TRUE (calls.empty());

    GuiTestHelpers::movePointerTo (window, insideSlider);
    ASSERT_FALSE (calls.empty());
    EXPECT_TRUE (calls.front().hovered);
    EXPECT_TRUE (calls.front().popupShowingAtCall) << "the slider's own enter handling must run before the callback";
    const auto callsAfterEnter = calls.size();

    // (The window system may report the earlier move late, so an extra enter and exit can follow
    // the exit; only the first call after each move is the one of that move.)
    GuiTestHelpers::movePointerTo (window, outsideSlider);
    // Calls from before this move end at callsAfterEnter, so the entry at that index is the first
    // one of the exit.
    ASSERT_GT (calls.size(), callsAfterEnter);
    EXPECT_FALSE (calls[callsAfterEnter].hovered);
    EXPECT_FALSE (calls[callsAfterEnter].popupShowingAtCall) << "the slider's own exit handling must run before the callback";
    EXPECT_FALSE (calls.back().hovered);
}

// Without onHoverChanged set, the knob must still pass enter and exit to the base slider, so the
// pop-up shows on enter and hides on exit.
TEST (GainKnobHover, WithoutCallbackKeepsTheSlidersOwnHandling)
{
    GainKnob knob;
    SliderWindow window (knob);

    // Mouse listeners hear of an event after the knob has handled it.
    struct PopupAtEvent final : public juce::MouseListener
    {
        explicit PopupAtEvent (SliderWindow& w) : owner (w) {}
        void mouseEnter (const juce::MouseEvent&) override { events.push_back ({ true, owner.isPopupShowing() }); }
        void mouseExit (const juce::MouseEvent&) override { events.push_back ({ false, owner.isPopupShowing() }); }

        SliderWindow& owner;
        std::vector<std::pair<bool, bool>> events; // entered, pop-up showing
    } listener (window);

    knob.addMouseListener (&listener, false);
    GuiTestHelpers::ScopedDesktopWindow shown (window, windowOrigin);
    GuiTestHelpers::movePointerTo (window, outsideSlider);
    ASSERT_TRUE (listener.events.empty());

    GuiTestHelpers::movePointerTo (window, insideSlider);
    ASSERT_FALSE (listener.events.empty());
    EXPECT_EQ (listener.events.front(), std::make_pair (true, true));
    const auto eventsAfterEnter = listener.events.size();

    GuiTestHelpers::movePointerTo (window, outsideSlider);
    ASSERT_GT (listener.events.size(), eventsAfterEnter);
    EXPECT_EQ (listener.events[eventsAfterEnter], std::make_pair (false, false));

    // The knob keeps a pointer to the listener, and the listener is destroyed before the knob, so
    // it is removed here.
    knob.removeMouseListener (&listener);
}

//==============================================================================
TEST (ThresholdSliderHover, WithoutDisplayEnterAndExitChangeNothing)
{
    // No visualizer is attached, so the hover handling must cope with a null display and leave it
    // null.
    ThresholdSlider slider;
    juce::Component window;
    window.setSize (300, 300);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (90, 90, 120, 120);
    window.addAndMakeVisible (slider);

    // Shows that the events reached the slider.
    struct HoverCounter final : public juce::MouseListener
    {
        void mouseEnter (const juce::MouseEvent&) override { ++enters; }
        void mouseExit (const juce::MouseEvent&) override { ++exits; }
        int enters = 0, exits = 0;
    } counter;

    slider.addMouseListener (&counter, false);
    GuiTestHelpers::ScopedDesktopWindow shown (window, windowOrigin);

    GuiTestHelpers::movePointerTo (window, insideSlider);
    GuiTestHelpers::movePointerTo (window, outsideSlider);

    EXPECT_GE (counter.enters, 1);
    // The pointer ends outside the slider, so every enter must have been matched by an exit.
    EXPECT_EQ (counter.exits, counter.enters);
    EXPECT_EQ (slider.visualizer, nullptr);
    slider.removeMouseListener (&counter);
}

//==============================================================================
TEST (ThresholdSliderLook, DrawsNothingAndIndentsTheTrackByTheThumbRadius)
{
    // The thumb radius is 24 for any slider, even a plain juce::Slider. On the vertical slider 231
    // pixels high, value 1.0 sits at 24 and value 0.0 at 207. The snapshot must contain no pixel
    // with any alpha.
    ThresholdSliderLookAndFeel lookAndFeel;

    ThresholdSlider slider;
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setBounds (0, 0, 1250, 231);

    juce::Slider otherSlider;
    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), 24);
    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (otherSlider), 24);

    // The framework's layout keeps the thumb radius free at both ends of the track.
    EXPECT_FLOAT_EQ (slider.getPositionOfValue (1.0), 24.0f);
    EXPECT_FLOAT_EQ (slider.getPositionOfValue (0.0), 231.0f - 24.0f);

    const auto snapshot = GuiTestHelpers::snapshotOf (slider);
    EXPECT_EQ (countPixelsMatching (snapshot, [] (juce::Colour c) { return c.getAlpha() != 0; }), 0);

    slider.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (KnobValueBubble, LetsThePointerThroughAndStaysOnTop)
{
    // A fresh bubble passes every click through to what lies beneath, stays above its siblings,
    // and starts with empty text and a null typeface.
    KnobValueBubble bubble;

    bool allowsClicks = true, allowsChildClicks = true;
    bubble.getInterceptsMouseClicks (allowsClicks, allowsChildClicks);
    EXPECT_FALSE (allowsClicks);
    EXPECT_FALSE (allowsChildClicks);
    EXPECT_TRUE (bubble.isAlwaysOnTop());
    EXPECT_TRUE (bubble.text.isEmpty());
    EXPECT_EQ (bubble.typeface, nullptr);
}

// The 92 by 32 bubble is centred on (46, 16), which is where the bright text pixels must be
// centred.
TEST (KnobValueBubble, DrawsItsBoxOnePixelInsideAndCentresTheWhiteText)
{
    KnobValueBubble bubble;
    bubble.typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MBF_Origin_ttf, BinaryData::MBF_Origin_ttfSize);
    bubble.text = "+12.5 dB";
    bubble.setSize (92, 32);

    const auto image = GuiTestHelpers::snapshotOf (bubble);

    // Inside the box: the dark fill. The outer column and row get only the outline's outer half,
    // with no fill behind it, so they stay half transparent.
    const auto fill = image.getPixelAt (4, 16);
    EXPECT_EQ (fill.getAlpha(), 235);
    EXPECT_NEAR (fill.getRed(), 20, 1);

    // The outermost column on each side and the outermost row at top and bottom, taken at
    // mid-height or mid-width, must be partly transparent.
    for (const auto& edge : { juce::Point<int> { 0, 16 }, { 91, 16 }, { 46, 0 }, { 46, 31 } })
    {
        const auto pixel = image.getPixelAt (edge.x, edge.y);
        EXPECT_GT (pixel.getAlpha(), 64) << "outline missing at " << edge.toString();
        EXPECT_LT (pixel.getAlpha(), 192) << "the box reaches the edge at " << edge.toString();
    }

    // One pixel in, the outline lies over the fill, so alpha must rise above the fill's 235.
    for (const auto& inner : { juce::Point<int> { 1, 16 }, { 90, 16 }, { 46, 1 }, { 46, 30 } })
        EXPECT_GT (image.getPixelAt (inner.x, inner.y).getAlpha(), 235) << "box edge missing at " << inner.toString();

    // The text: bright pixels, centred in the whole bubble.
    juce::Rectangle<int> ink;
    const auto inkPixels = countPixelsMatching (image, [] (juce::Colour c) { return c.getBrightness() > 0.9f; }, &ink);
    ASSERT_GT (inkPixels, 20);
    EXPECT_NEAR (ink.getCentreX(), 46, 2) << ink.toString();
    EXPECT_NEAR (ink.getCentreY(), 16, 3) << ink.toString();
}

// With the box inset one pixel on each side, a width of 1 or 2 leaves no room for fill, while 3
// leaves one column of it.
TEST (KnobValueBubble, NarrowBubbleFillsNoBoxAndTextNeedsNoTypeface)
{
    struct Case
    {
        int width;
        bool expectsFill;
    };

    for (const auto& c : { Case { 2, false }, Case { 1, false }, Case { 3, true } })
    {
        KnobValueBubble bubble;
        bubble.setSize (c.width, 32);
        const auto image = GuiTestHelpers::snapshotOf (bubble);
        // Counting alpha of at least 235 matches the fill's own alpha.
        const auto opaque = countPixelsMatching (image, [] (juce::Colour p) { return p.getAlpha() >= 235; });
        EXPECT_EQ (opaque > 0, c.expectsFill) << "width " << c.width;
    }

    // Without a typeface the text is drawn in the context's current font.
    KnobValueBubble bubble;
    bubble.text = "-3.0 dB";
    bubble.setSize (92, 32);
    const auto image = GuiTestHelpers::snapshotOf (bubble);
    // More than 20 bright pixels show that the text was drawn even with the null typeface.
    EXPECT_GT (countPixelsMatching (image, [] (juce::Colour p) { return p.getBrightness() > 0.9f; }), 20);
}

// VisualizerProbe reads the display's hover amount: 0 before the pointer enters, 1 while it is on
// the slider, and 0 again after it leaves.
TEST (ThresholdSliderHover, EnterAndExitSwitchTheDisplaysLineGlow)
{
    OpenGLVisualizerComponent display;
    ThresholdSlider slider;
    slider.visualizer = &display;

    juce::Component window;
    window.setSize (300, 300);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setBounds (90, 90, 120, 120);
    window.addAndMakeVisible (slider);
    GuiTestHelpers::ScopedDesktopWindow shown (window, windowOrigin);

    GuiTestHelpers::movePointerTo (window, outsideSlider);
    ASSERT_EQ (VisualizerProbe::hoverAmount (display), 0.0f);

    GuiTestHelpers::movePointerTo (window, insideSlider);
    EXPECT_EQ (VisualizerProbe::hoverAmount (display), 1.0f);

    GuiTestHelpers::movePointerTo (window, outsideSlider);
    EXPECT_EQ (VisualizerProbe::hoverAmount (display), 0.0f);

    slider.visualizer = nullptr;
}
