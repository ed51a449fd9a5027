/*
 * Tests OtherLookAndFeel's knob filmstrip and switch-image drawing by seeding the image cache with
 * synthetic images under the resources' keys, rendering, and then reading the pixels back. Each
 * fixture frame's red channel encodes its index, so frameOf can tell which frame any drawn pixel
 * came from, and frameFillingImage checks that a whole rectangle shows a single frame. Each test
 * must seed the cache before it constructs OtherLookAndFeel. The cases cover frame choice by
 * position, rounding of halves, uneven stretching, strips with leftover rows, strips that are too
 * short, and the switch's on and off images.
 */
#include <gtest/gtest.h>

#include "Controls.h"
#include "OtherLookAndFeel.h"
#include "helpers/GuiTestHelpers.h"

#include <BinaryData.h>

#include <cmath>
#include <vector>

namespace
{
    // The look-and-feel takes its images from the framework's image cache, which keys a resource's
    // decoded image by the resource's address. Putting a fixture there under that key first makes
    // the real constructor pick up the fixture instead of the shipped artwork.
    void putInImageCacheFor (const void* resource, const juce::Image& fixture)
    {
        // Casting through pointer_sized_int first turns the address into a pointer-width integer,
        // which is then widened to the 64-bit hash type that addImageToCache takes.
        juce::ImageCache::addImageToCache (fixture, (juce::int64) (juce::pointer_sized_int) resource);
    }

    // Its green of 0 and blue of 255 fail frameOf's checks, so any leftover row that leaks into a
    // drawing makes frameFillingImage return -1.
    const juce::Colour leftoverRowsColour { 0xffff00ff };

    // Frame i is filled with a colour whose red channel is 3 * i; the rows below 75 frames get magenta.
    juce::Image makeFilmstrip (int width, int frameHeight, int extraRows)
    {
        // The strip starts cleared to transparent; for example, makeFilmstrip (4, 4, 3) gives 4 *
        // 75 + 3 = 303 rows.
        juce::Image strip (juce::Image::ARGB, width, frameHeight * 75 + extraRows, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < 75; ++frame)
        {
            // The largest red value is 3 * 74 = 222, so the cast to uint8 never wraps.
            g.setColour (juce::Colour ((juce::uint8) (frame * 3), (juce::uint8) 40, (juce::uint8) 200));
            g.fillRect (0, frame * frameHeight, width, frameHeight);
        }

        g.setColour (leftoverRowsColour);
        g.fillRect (0, frameHeight * 75, width, extraRows);
        return strip;
    }

    // The frame a pixel of the fixture came from, or -1 for anything else.
    int frameOf (juce::Colour pixel)
    {
        // Blended edge pixels, blank background and leftover rows all fail one of these tests; a
        // pixel with red 111, green 40, blue 200 and full alpha maps to frame 37.
        if (pixel.getAlpha() != 255 || pixel.getGreen() != 40 || pixel.getBlue() != 200 || pixel.getRed() % 3 != 0)
            return -1;

        return pixel.getRed() / 3;
    }

    // The frame that fills the whole destination, or -1 when it is not one frame throughout.
    int frameFillingImage (const juce::Image& image, juce::Rectangle<int> destination)
    {
        // The top-left pixel sets the reference frame, and every other pixel must match it; if
        // that pixel is not a frame, the function can only return -1.
        const auto frame = frameOf (image.getPixelAt (destination.getX(), destination.getY()));

        for (int y = destination.getY(); y < destination.getBottom(); ++y)
            for (int x = destination.getX(); x < destination.getRight(); ++x)
                if (frameOf (image.getPixelAt (x, y)) != frame)
                    return -1;

        return frame;
    }

    // With an empty destination no pixel is excluded, so the whole image must be transparent.
    bool isBlankOutside (const juce::Image& image, juce::Rectangle<int> destination)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! destination.contains (x, y) && image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    // A tolerance of 4 on every channel, alpha included, absorbs the softening from resampling
    // near the edges.
    bool isCloseTo (juce::Colour actual, juce::Colour expected)
    {
        return std::abs (actual.getRed() - expected.getRed()) <= 4 && std::abs (actual.getGreen() - expected.getGreen()) <= 4
               && std::abs (actual.getBlue() - expected.getBlue()) <= 4 && std::abs (actual.getAlpha() - expected.getAlpha()) <= 4;
    }

    // This calls drawRotarySlider directly with a default Slider, so position alone picks the
    // frame; the transparent image lets isBlankOutside see exactly what was drawn.
    juce::Image drawKnobAt (OtherLookAndFeel& lookAndFeel, float position, juce::Rectangle<int> imageSize,
                            juce::Rectangle<int> destination)
    {
        juce::Image image (juce::Image::ARGB, imageSize.getWidth(), imageSize.getHeight(), true);
        juce::Graphics g (image);
        juce::Slider slider;
        lookAndFeel.drawRotarySlider (g, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                                      position, 0.0f, 5.0f, slider);
        return image;
    }
} // namespace

//==============================================================================
TEST (KnobFilmstrip, GainKnobShowsTheFrameOfItsPositionFillingItsWholeBounds)
{
    // Frames of 120 x 120, like the knob: the frame is copied pixel for pixel.
    putInImageCacheFor (BinaryData::uiv3_knob_v6_halfed_png, makeFilmstrip (120, 120, 0));
    // Constructed after the cache is seeded, so it takes the 120 x 120 fixture frames.
    OtherLookAndFeel lookAndFeel;

    struct Case
    {
        double gainDb;
        int expectedFrame;
    };

    // The gain range is -24 to +24 dB, so these are the positions 0, 0.5 and 1.
    for (const auto& c : { Case { -24.0, 0 }, Case { 0.0, 37 }, Case { 24.0, 74 } })
    {
        // A fresh knob for each case, with the range set before the value so that setValue is not
        // clamped to the default range.
        GainKnob knob;
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (-24.0, 24.0);
        knob.setValue (c.gainDb);
        knob.setLookAndFeel (&lookAndFeel);
        knob.setBounds (110, 540, 120, 120);

        const auto image = GuiTestHelpers::snapshotOf (knob);
        // Position times 74 gives the frame: 0 gives 0, 0.5 gives 37, and 1 gives 74.
        EXPECT_EQ (frameFillingImage (image, { 0, 0, 120, 120 }), c.expectedFrame) << "gain " << c.gainDb << " dB";

        knob.setLookAndFeel (nullptr);
    }
}

TEST (KnobFilmstrip, SelectsTheSourceRectangleOfTheRoundedFrame)
{
    // A 4 x 300 strip of 4 x 4 frames that is drawn into a 4 x 4 image, so no scaling is involved.
    putInImageCacheFor (BinaryData::uiv3_knob_v6_halfed_png, makeFilmstrip (4, 4, 0));
    OtherLookAndFeel lookAndFeel;

    struct Case
    {
        float product; // position x 74
        int expectedFrame;
    };

    // Halves round up: k + 0.5 selects frame k + 1.
    const std::vector<Case> cases { { 0.0f, 0 }, { 37.0f, 37 }, { 74.0f, 74 }, { 0.5f, 1 }, { 2.5f, 3 },
                                    { 36.5f, 37 }, { 73.5f, 74 }, { 36.49f, 36 }, { 0.49f, 0 } };

    for (const auto& c : cases)
    {
        // The position whose single-precision product with 74 is exactly the case's value.
        auto position = c.product / 74.0f;

        // Division followed by multiplication can miss by an ulp; for example, 0.5f / 74 * 74 may
        // land just below 0.5. Up to 8 nextafter steps toward the target fix this, and 2.0f and
        // -1.0f only give the direction.
        for (int step = 0; step < 8 && position * 74.0f != c.product; ++step)
            position = std::nextafter (position, position * 74.0f < c.product ? 2.0f : -1.0f);

        // ASSERT stops the test, because a product that is off by an ulp would test the wrong side
        // of the rounding boundary.
        ASSERT_EQ (position * 74.0f, c.product) << "no position gives the product " << c.product;

        const auto image = drawKnobAt (lookAndFeel, position, { 0, 0, 4, 4 }, { 0, 0, 4, 4 });
        EXPECT_EQ (frameFillingImage (image, { 0, 0, 4, 4 }), c.expectedFrame) << "position x 74 = " << c.product;
    }
}

TEST (KnobFilmstrip, DrawsExactlyIntoTheDestinationStretchedUnevenly)
{
    putInImageCacheFor (BinaryData::uiv3_knob_v6_halfed_png, makeFilmstrip (4, 4, 0));
    OtherLookAndFeel lookAndFeel;

    const juce::Rectangle<int> destination { 5, 7, 40, 10 };
    // The 4 x 4 frame is stretched 10 times horizontally and 2.5 times vertically into the 40 x 10
    // destination, and the 60 x 30 image leaves a margin on every side for catching overspill.
    const auto image = drawKnobAt (lookAndFeel, 1.0f, { 0, 0, 60, 30 }, destination);

    // All 400 destination pixels must be exactly frame 74 and opaque, so no blended edge may
    // appear inside.
    EXPECT_EQ (frameFillingImage (image, destination), 74);
    EXPECT_TRUE (isBlankOutside (image, destination));
}

TEST (KnobFilmstrip, HeightNotAMultipleOf75UsesTruncatedFramesFromTheTop)
{
    // 303 rows: frames of 4 rows, the last 3 rows never shown.
    putInImageCacheFor (BinaryData::uiv3_knob_v6_halfed_png, makeFilmstrip (4, 4, 3));
    OtherLookAndFeel lookAndFeel;

    // The expected frames assume a frame height of 303 / 75 = 4 rows in integer division, so frame
    // k starts at row 4k and the magenta rows 300 to 302 are never sampled.
    for (const auto& [position, expectedFrame] : { std::pair { 0.0f, 0 }, std::pair { 0.5f, 37 }, std::pair { 1.0f, 74 } })
    {
        const auto image = drawKnobAt (lookAndFeel, position, { 0, 0, 4, 4 }, { 0, 0, 4, 4 });
        EXPECT_EQ (frameFillingImage (image, { 0, 0, 4, 4 }), expectedFrame) << "position " << position;
    }
}

TEST (KnobFilmstrip, StripShorterThan75RowsDrawsNothing)
{
    // With 74 rows, integer division gives a frame height of 0; the magenta fill would show if
    // anything were drawn.
    juce::Image shortStrip (juce::Image::ARGB, 4, 74, true);
    shortStrip.clear (shortStrip.getBounds(), leftoverRowsColour);
    putInImageCacheFor (BinaryData::uiv3_knob_v6_halfed_png, shortStrip);
    OtherLookAndFeel lookAndFeel;

    for (const auto position : { 0.0f, 0.5f, 1.0f })
    {
        const auto image = drawKnobAt (lookAndFeel, position, { 0, 0, 20, 20 }, { 0, 0, 20, 20 });
        // The empty rectangle makes isBlankOutside require the whole 20 x 20 image to stay
        // transparent.
        EXPECT_TRUE (isBlankOutside (image, {})) << "position " << position;
    }
}

//==============================================================================
TEST (SwitchImages, ShowTheOnImageExactlyWhileToggledWhateverHoverPressOrEnabled)
{
    // The two colours differ by 160 in red and in green, far outside isCloseTo's tolerance of 4.
    const juce::Colour onColour { 0xff20c040 }, offColour { 0xffc02040 };

    // Neither 346 x 177 nor 345 x 177 has the button's 2:1 ratio, so only a stretch, not an
    // aspect-preserving fit, can colour all four corners.
    juce::Image onImage (juce::Image::ARGB, 346, 177, true);
    onImage.clear (onImage.getBounds(), onColour);
    juce::Image offImage (juce::Image::ARGB, 345, 177, true);
    offImage.clear (offImage.getBounds(), offColour);

    putInImageCacheFor (BinaryData::uiv3_switch_button_on_png, onImage);
    putInImageCacheFor (BinaryData::uiv3_switch_button_off_png, offImage);
    OtherLookAndFeel lookAndFeel;

    juce::ToggleButton button ("switch");
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (404, 588, 84, 42);

    for (const auto toggled : { false, true })
    {
        // Twelve combinations in all: two toggle states, three button states and enabled or not.
        for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
        {
            for (const auto enabled : { true, false })
            {
                button.setEnabled (enabled);
                button.setToggleState (toggled, juce::dontSendNotification);
                button.setState (state);

                const auto image = GuiTestHelpers::snapshotOf (button);
                // Only the toggle state chooses the colour; hover, press and enabled must not
                // change the image.
                const auto expected = toggled ? onColour : offColour;

                // The image fills the whole button, corners included: stretched, not fitted.
                // (Resampling softens the outermost pixels a little.)
                for (const auto& point : { juce::Point<int> { 0, 0 }, { 83, 0 }, { 0, 41 }, { 83, 41 }, { 42, 21 } })
                    EXPECT_TRUE (isCloseTo (image.getPixelAt (point.x, point.y), expected))
                        << image.getPixelAt (point.x, point.y).toDisplayString (true) << " instead of "
                        << expected.toDisplayString (true) << ", "
                        << "toggled " << toggled << ", state " << (int) state << ", enabled " << enabled
                        << ", at " << point.toString();
            }
        }
    }

    // Detaches the look-and-feel before the button and lookAndFeel go out of scope.
    button.setLookAndFeel (nullptr);
}
