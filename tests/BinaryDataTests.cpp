/*
 * Checks the generated binary resource table against a list kept in this file. The names, original
 * file names, data pointers and sizes must match position by position, and the bytes must equal
 * the files under resources/. Name lookup goes through a hash and must miss on any name outside
 * the table. The pictures, icons and typeface must decode with the proportions, colours, view
 * boxes and glyphs the interface relies on. resourceTable builds that list once and every test
 * reads it, while resourceNamed, parseSvg and readSourceFile turn one entry into a row, a drawable
 * or its source bytes. The last test loads the built plug-in module with dlopen and checks that
 * its exported symbols carry the same table.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    // Chooses how an entry is checked: the image tests take only png rows, while svg and font rows
    // are tested by name.
    enum class Kind
    {
        font,
        png,
        svg
    };

    // One row per resource; data is the table's own pointer, so tests can compare it by address
    // with what the lookup returns.
    struct Resource
    {
        const char* name;          // resource name as the table lists it
        const char* fileName;      // source file under resources/
        const char* data;          // the table's data pointer, named directly
        int size;                  // the table's byte-size constant
        Kind kind;
        // Zero for the font and the settings icon, which no proportion check reads; the image test
        // divides by width, so every png row needs a non-zero width.
        int width, height;         // pixel size (PNG) or view box (SVG) the layout is designed for
        // Only png rows with this set count toward the decoded-memory budget in the last image
        // test.
        bool decodedByEditor;      // decoded by the editor or the display when they open
    };

    // The table in its order, with the proportions every picture must keep to fill its place in the layout.
    const std::vector<Resource>& resourceTable()
    {
        // Built once on the first call as a function-local static. The order must follow
        // namedResourceList exactly, since the first test compares index by index, and a new
        // resource needs a row here at its generated position plus a higher numResources.
        static const std::vector<Resource> table {
            { "MBF_Origin_ttf", "MBF Origin.ttf", BinaryData::MBF_Origin_ttf, BinaryData::MBF_Origin_ttfSize, Kind::font, 0, 0, true },
            { "refresh_png", "refresh.png", BinaryData::refresh_png, BinaryData::refresh_pngSize, Kind::png, 24, 24, false },
            { "Threshold_Line_orange_glow_png", "Threshold Line orange glow.png", BinaryData::Threshold_Line_orange_glow_png, BinaryData::Threshold_Line_orange_glow_pngSize, Kind::png, 4212, 125, true },
            { "Threshold_Line_orange_png", "Threshold Line orange.png", BinaryData::Threshold_Line_orange_png, BinaryData::Threshold_Line_orange_pngSize, Kind::png, 4800, 11, true },
            { "tolmar_audio_logo_white_png", "tolmar_audio_logo_white.png", BinaryData::tolmar_audio_logo_white_png, BinaryData::tolmar_audio_logo_white_pngSize, Kind::png, 4111, 4500, true },
            { "label_OFF_activated_png", "label_OFF_activated.png", BinaryData::label_OFF_activated_png, BinaryData::label_OFF_activated_pngSize, Kind::png, 144, 118, true },
            { "label_OFF_deactivated_png", "label_OFF_deactivated.png", BinaryData::label_OFF_deactivated_png, BinaryData::label_OFF_deactivated_pngSize, Kind::png, 144, 119, true },
            { "label_ON_activated_png", "label_ON_activated.png", BinaryData::label_ON_activated_png, BinaryData::label_ON_activated_pngSize, Kind::png, 128, 118, true },
            { "label_ON_deactivated_png", "label_ON_deactivated.png", BinaryData::label_ON_deactivated_png, BinaryData::label_ON_deactivated_pngSize, Kind::png, 128, 119, true },
            { "label_OVERSAMPLING_png", "label_OVERSAMPLING.png", BinaryData::label_OVERSAMPLING_png, BinaryData::label_OVERSAMPLING_pngSize, Kind::png, 684, 119, true },
            { "power_svg", "power.svg", BinaryData::power_svg, BinaryData::power_svgSize, Kind::svg, 24, 24, true },
            { "power_thickened_svg", "power_thickened.svg", BinaryData::power_thickened_svg, BinaryData::power_thickened_svgSize, Kind::svg, 24, 24, false },
            { "uiv3_bg_controls_png", "uiv3_bg_controls.png", BinaryData::uiv3_bg_controls_png, BinaryData::uiv3_bg_controls_pngSize, Kind::png, 4801, 759, true },
            { "uiv3_bg_main_png", "uiv3_bg_main.png", BinaryData::uiv3_bg_main_png, BinaryData::uiv3_bg_main_pngSize, Kind::png, 4801, 2801, true },
            { "uiv3_bg_overlay2_png", "uiv3_bg_overlay2.png", BinaryData::uiv3_bg_overlay2_png, BinaryData::uiv3_bg_overlay2_pngSize, Kind::png, 4801, 1657, false },
            { "uiv3_bg_settings2_png", "uiv3_bg_settings2.png", BinaryData::uiv3_bg_settings2_png, BinaryData::uiv3_bg_settings2_pngSize, Kind::png, 4801, 1097, false },
            { "uiv3_button_CLOSE_highRes_png", "uiv3_button_CLOSE_highRes.png", BinaryData::uiv3_button_CLOSE_highRes_png, BinaryData::uiv3_button_CLOSE_highRes_pngSize, Kind::png, 5346, 5346, false },
            { "uiv3_button_settings_png", "uiv3_button_settings.png", BinaryData::uiv3_button_settings_png, BinaryData::uiv3_button_settings_pngSize, Kind::png, 99, 108, false },
            { "uiv3_button_settings_svg", "uiv3_button_settings.svg", BinaryData::uiv3_button_settings_svg, BinaryData::uiv3_button_settings_svgSize, Kind::svg, 0, 0, true },
            { "uiv3_knob_v6_halfed_png", "uiv3_knob_v6_halfed.png", BinaryData::uiv3_knob_v6_halfed_png, BinaryData::uiv3_knob_v6_halfed_pngSize, Kind::png, 1200, 90000, true },
            { "uiv3_label_HARD_activated_png", "uiv3_label_HARD_activated.png", BinaryData::uiv3_label_HARD_activated_png, BinaryData::uiv3_label_HARD_activated_pngSize, Kind::png, 233, 119, true },
            { "uiv3_label_HARD_deactivated_png", "uiv3_label_HARD_deactivated.png", BinaryData::uiv3_label_HARD_deactivated_png, BinaryData::uiv3_label_HARD_deactivated_pngSize, Kind::png, 233, 118, true },
            { "uiv3_label_INPUT_png", "uiv3_label_INPUT.png", BinaryData::uiv3_label_INPUT_png, BinaryData::uiv3_label_INPUT_pngSize, Kind::png, 252, 118, true },
            { "uiv3_label_MODE_png", "uiv3_label_MODE.png", BinaryData::uiv3_label_MODE_png, BinaryData::uiv3_label_MODE_pngSize, Kind::png, 293, 118, true },
            { "uiv3_label_OUTPUT_png", "uiv3_label_OUTPUT.png", BinaryData::uiv3_label_OUTPUT_png, BinaryData::uiv3_label_OUTPUT_pngSize, Kind::png, 331, 119, true },
            { "uiv3_label_SETTINGS_highRes_png", "uiv3_label_SETTINGS_highRes.png", BinaryData::uiv3_label_SETTINGS_highRes_png, BinaryData::uiv3_label_SETTINGS_highRes_pngSize, Kind::png, 4761, 1349, false },
            { "uiv3_label_SOFT_activated_png", "uiv3_label_SOFT_activated.png", BinaryData::uiv3_label_SOFT_activated_png, BinaryData::uiv3_label_SOFT_activated_pngSize, Kind::png, 197, 119, true },
            { "uiv3_label_SOFT_deactivated_png", "uiv3_label_SOFT_deactivated.png", BinaryData::uiv3_label_SOFT_deactivated_png, BinaryData::uiv3_label_SOFT_deactivated_pngSize, Kind::png, 197, 118, true },
            { "uiv3_label_USERMANUAL_wIcon_highRes_png", "uiv3_label_USERMANUAL_wIcon_highRes.png", BinaryData::uiv3_label_USERMANUAL_wIcon_highRes_png, BinaryData::uiv3_label_USERMANUAL_wIcon_highRes_pngSize, Kind::png, 6379, 3963, false },
            { "uiv3_logo_png", "uiv3_logo.png", BinaryData::uiv3_logo_png, BinaryData::uiv3_logo_pngSize, Kind::png, 581, 224, true },
            { "uiv3_switch_button_off_png", "uiv3_switch_button_off.png", BinaryData::uiv3_switch_button_off_png, BinaryData::uiv3_switch_button_off_pngSize, Kind::png, 345, 177, true },
            { "uiv3_switch_button_on_png", "uiv3_switch_button_on.png", BinaryData::uiv3_switch_button_on_png, BinaryData::uiv3_switch_button_on_pngSize, Kind::png, 346, 177, true },
        };

        // Returns a reference to the static, so callers may keep row references for the whole test
        // run.
        return table;
    }

    // Has to equal both the row count above and BinaryData::namedResourceListSize; the first test
    // asserts each, so every loop bounded by it stays inside both arrays.
    constexpr int numResources = 32;

    // Multiplies by 31 and adds each byte, wrapping modulo 2^32 as unsigned arithmetic does; for
    // "ab", 31 * 97 + 98 gives 3105.
    std::uint32_t nameHash (const char* name)
    {
        std::uint32_t hash = 0;

        for (auto* p = name; *p != 0; ++p)
            hash = 31u * hash + (std::uint32_t) (std::int32_t) (std::int8_t) *p;

        return hash;
    }

    std::vector<char> readSourceFile (const char* fileName)
    {
        // The source directory comes from a macro set at build time, and file names with spaces
        // are used unchanged.
        const auto path = std::string (QUORVANE_SOURCE_DIR) + "/resources/" + fileName;
        std::ifstream in (path, std::ios::binary);
        // A file that cannot be opened yields an empty vector, so the size assertion that follows
        // reports its name instead of the read failing.
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    // Parses SVG text held in size bytes into a drawable, or gives null when the text is not XML.
    // A non-empty colour first replaces every literal currentColor, which lets a test read the
    // icon with a concrete stroke colour; an empty colour parses it as shipped.
    std::unique_ptr<juce::Drawable> parseSvg (const char* data, int size, const juce::String& currentColour = {})
    {
        // Reads exactly size bytes rather than up to a terminator.
        auto text = juce::String::fromUTF8 (data, size);

        if (currentColour.isNotEmpty())
            text = text.replace ("currentColor", currentColour);

        // A document that is not XML gives a null xml here and so a null result, never a drawable
        // built from nothing.
        const auto xml = juce::XmlDocument::parse (text);
        return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
    }

    // Linear search of the rows by resource name.
    const Resource& resourceNamed (const std::string& name)
    {
        for (auto& r : resourceTable())
            if (name == r.name)
                return r;

        // Throwing ends the calling test with an error, so a misspelt name in a test fails loudly
        // instead of yielding some other row.
        throw std::runtime_error ("no resource " + name);
    }
}

//==============================================================================
TEST (BinaryData, TableListsTheThirtyTwoResourcesInOrder)
{
    const auto& table = resourceTable();
    // Both counts are asserted before the loop so indexing the generated arrays cannot run past
    // either.
    ASSERT_EQ ((int) table.size(), numResources);
    ASSERT_EQ (BinaryData::namedResourceListSize, numResources);

    for (int i = 0; i < numResources; ++i)
    {
        // Position matters as well as membership: a row out of order fails at its index.
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[(size_t) i].name) << "position " << i;
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[(size_t) i].fileName) << "position " << i;
    }
}

TEST (BinaryData, EveryNameLooksUpItsOwnBytesSizeAndFileName)
{
    for (int i = 0; i < numResources; ++i)
    {
        const auto& expected = resourceTable()[(size_t) i];
        const char* name = BinaryData::namedResourceList[i];

        // Preset to -1 so a lookup that never writes the size cannot pass the size check.
        int size = -1;
        // The pointer must be the very array the named constant points to, not just equal bytes.
        const char* data = BinaryData::getNamedResource (name, size);

        EXPECT_EQ (data, expected.data) << name;
        EXPECT_EQ (size, expected.size) << name;
        EXPECT_GT (size, 0) << name;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (name), BinaryData::originalFilenames[i]) << name;

        // The table carries each file's bytes unchanged.
        const auto file = readSourceFile (expected.fileName);
        // Asserted rather than expected so memcmp never reads past the shorter buffer.
        ASSERT_EQ ((int) file.size(), expected.size) << expected.fileName;
        EXPECT_EQ (std::memcmp (file.data(), expected.data, file.size()), 0) << expected.fileName;
    }

    // Two names whose source files differ from the resource name, one with spaces, mapped back to
    // their original spelling.
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Threshold_Line_orange_png"), "Threshold Line orange.png");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("tolmar_audio_logo_white_png"), "tolmar_audio_logo_white.png");
}

TEST (BinaryData, NamesOutsideTheTableFindNothing)
{
    const char* const misses[] = {
        nullptr,
        "",
        "MBF Origin.ttf",                   // source file names are not resource names
        "uiv3_logo.png",
        "Threshold Line orange.png",
        "mbf_origin_ttf",                   // names are case-sensitive
        "MBF_ORIGIN_TTF",
        "UIV3_LOGO_PNG",
        "uiv3_Logo_png",
        "power_svg ",
        "power",
        "uiv3_knob_v6_halfed",
        "no_such_resource_png",
        "\xc3\xa9t\xc3\xa9_png",            // bytes above 0x7f take part as negative values
    };

    // Hashes of all 32 real names, used to keep a miss case from testing a collision.
    std::set<std::uint32_t> tableHashes;

    for (int i = 0; i < numResources; ++i)
        tableHashes.insert (nameHash (BinaryData::namedResourceList[i]));

    for (auto* name : misses)
    {
        // Label for failure messages, since a null name cannot be streamed.
        const std::string shown = name == nullptr ? "(null)" : "\"" + std::string (name) + "\"";

        // The lookup trusts the hash alone, so a miss is only guaranteed for names that hash apart.
        if (name != nullptr)
        {
            // Asserting stops the whole test on a colliding miss name, which points at the list of
            // misses rather than at the lookup.
            ASSERT_EQ (tableHashes.count (nameHash (name)), 0u) << shown << " collides with a resource name";
        }

        // Any non-zero start proves the lookup writes zero on a miss rather than leaving the size
        // alone.
        int size = 12345;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << shown;
        EXPECT_EQ (size, 0) << shown;

        // Null goes only to getNamedResource; the file-name lookup is checked with real strings.
        if (name != nullptr)
        {
            EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (name), nullptr) << shown;
        }
    }
}

// The lookup tells resources apart by hash alone, so two names sharing a hash would leave one of
// them unreachable; this test guards that every name has its own non-zero hash.
TEST (BinaryData, NameHashesAreDistinctAndNonZero)
{
    std::set<std::uint32_t> hashes;

    for (int i = 0; i < numResources; ++i)
    {
        const char* name = BinaryData::namedResourceList[i];
        const auto hash = nameHash (name);
        EXPECT_NE (hash, 0u) << name;
        // insert returns false in .second when the hash is already present, naming the second of
        // the two clashing resources.
        EXPECT_TRUE (hashes.insert (hash).second) << name << " shares its hash";

        // The lookup is the same hash: a name reaches its resource through it.
        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (name, size), nullptr) << name;
    }

    // Equal to numResources only if all 32 insertions added a new hash.
    EXPECT_EQ ((int) hashes.size(), numResources);
}

//==============================================================================
TEST (BinaryData, ImagesDecodeInTheProportionsOfTheirPlaces)
{
    for (auto& r : resourceTable())
    {
        // Fonts and SVGs have no pixel size to check here.
        if (r.kind != Kind::png)
            continue;

        // Decodes through the image cache, as the editor does.
        const auto image = juce::ImageCache::getFromMemory (r.data, r.size);
        ASSERT_TRUE (image.isValid()) << r.fileName;

        const auto w = image.getWidth();
        const auto h = image.getHeight();
        // Scales the designed size to the decoded width: a 4800 by 11 place decoded 2400 wide
        // expects 5.5 rows, so a height of 5 or 6 passes within one pixel.
        const auto expectedHeight = (double) w * r.height / r.width;

        // Allows one pixel of rounding either way, since decoded sizes are whole pixels.
        EXPECT_LE (std::abs (h - expectedHeight), 1.0)
            << r.fileName << " is " << w << " x " << h << ", its place needs " << r.width << " x " << r.height;

        // Drawn at about twice the size shown, never at the table's four times.
        EXPECT_LE (w, r.width) << r.fileName;
    }

    // A knob strip of square frames stacked vertically: 75 frames of width w make a height of 75
    // w, matching the table's 1200 by 90000.
    const auto strip = juce::ImageCache::getFromMemory (BinaryData::uiv3_knob_v6_halfed_png,
                                                        BinaryData::uiv3_knob_v6_halfed_pngSize);
    EXPECT_EQ (strip.getHeight(), 75 * strip.getWidth()) << "knob filmstrip of 75 square frames";
    EXPECT_TRUE (strip.hasAlphaChannel()) << "knob frames are drawn over the controls background";
}

TEST (BinaryData, KnobFramesTurnFromMinimumAtTheTopToMaximumAtTheBottom)
{
    const auto strip = juce::ImageCache::getFromMemory (BinaryData::uiv3_knob_v6_halfed_png,
                                                        BinaryData::uiv3_knob_v6_halfed_pngSize);
    ASSERT_TRUE (strip.isValid());
    // Frames are square, so the width is also each frame's height and step.
    const int frame = strip.getWidth();

    // Orange pixels of the value arc grow with the frame index.
    auto orangePixels = [&] (int index)
    {
        int count = 0;
        // Reads only the frame at index, whose rows start at index times the frame size.
        const juce::Image::BitmapData pixels (strip, 0, index * frame, frame, frame);

        for (int y = 0; y < frame; ++y)
            for (int x = 0; x < frame; ++x)
            {
                const auto c = pixels.getPixelColour (x, y);

                // Counts a pixel as orange when it is nearly opaque, strongly red, with mid green
                // and little blue; the dark knob body falls outside these bounds.
                if (c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 110 && c.getGreen() < 190 && c.getBlue() < 90)
                    ++count;
            }

        return count;
    };

    // Frames 0, 37 and 74 are the first, middle and last of the 75.
    const int first = orangePixels (0);
    const int middle = orangePixels (37);
    const int last = orangePixels (74);

    EXPECT_LT (first, middle) << "frame 0 " << first << ", frame 37 " << middle;
    EXPECT_LT (middle, last) << "frame 37 " << middle << ", frame 74 " << last;
    // The minimum frame must carry no orange at all, so a stray arc pixel at the start fails.
    EXPECT_EQ (first, 0) << "the minimum shows no value arc";
}

TEST (BinaryData, ActivatedCaptionsAreOrangeAndTheirTwinsDimmed)
{
    // Strongest opaque pixel found so far and its brightness; a default colour with zero
    // brightness means none was found.
    struct Brightest
    {
        juce::Colour colour;
        float brightness = 0.0f;
    };

    // The most opaque, brightest pixel of a caption: its lettering.
    auto lettering = [] (const char* data, int size)
    {
        // Only fully opaque pixels can win, and a strict greater-than keeps the first of equally
        // bright pixels.
        const auto image = juce::ImageCache::getFromMemory (data, size);
        Brightest result;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                if (c.getAlpha() == 255 && c.getBrightness() > result.brightness)
                    result = { c, c.getBrightness() };
            }

        // Checked inside the helper so every caption, lit, dimmed or neutral, must have a
        // transparent top-left corner.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "caption background is transparent";
        return result;
    };

    // Each activated caption paired with its deactivated twin, compared by the brightest lettering
    // pixel of each.
    const std::array<std::array<const char*, 2>, 4> pairs { {
        { "label_OFF_activated_png", "label_OFF_deactivated_png" },
        { "label_ON_activated_png", "label_ON_deactivated_png" },
        { "uiv3_label_HARD_activated_png", "uiv3_label_HARD_deactivated_png" },
        { "uiv3_label_SOFT_activated_png", "uiv3_label_SOFT_deactivated_png" },
    } };

    for (auto& pair : pairs)
    {
        const auto& on = resourceNamed (pair[0]);
        const auto& off = resourceNamed (pair[1]);
        const auto lit = lettering (on.data, on.size);
        const auto dim = lettering (off.data, off.size);

        // Lit lettering must be strongly red and low in blue, and dim lettering under half
        // brightness. The lit one must also be at least 0.4 brighter than its twin, so two similar
        // greys cannot pass.
        EXPECT_GT (lit.colour.getRed(), 220) << pair[0] << " " << lit.colour.toString();
        EXPECT_LT (lit.colour.getBlue(), 80) << pair[0] << " is orange, not " << lit.colour.toString();
        EXPECT_LT (dim.brightness, 0.5f) << pair[1] << " is dimmed, not " << dim.colour.toString();
        EXPECT_GT (lit.brightness, dim.brightness + 0.4f) << pair[0] << " against " << pair[1];
    }

    // Captions without a state are neutral: bright above 0.75 and almost without saturation.
    for (auto* name : { "uiv3_label_INPUT_png", "uiv3_label_OUTPUT_png", "uiv3_label_MODE_png", "label_OVERSAMPLING_png" })
    {
        const auto& r = resourceNamed (name);
        const auto text = lettering (r.data, r.size);
        EXPECT_GT (text.brightness, 0.75f) << name << " is light lettering, not " << text.colour.toString();
        EXPECT_LT (text.colour.getSaturation(), 0.1f) << name << " is white or grey, not " << text.colour.toString();
    }
}

TEST (BinaryData, SvgIconsParseWithTheirViewBoxes)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> viewBox;
        float strokeWidth;
    };

    // The stroke widths are stated per icon and recur below as the half widths added to the power
    // symbol bounds.
    const Case cases[] = {
        { "power_svg", { 0.0f, 0.0f, 24.0f, 24.0f }, 1.5f },
        { "power_thickened_svg", { 0.0f, 0.0f, 24.0f, 24.0f }, 3.0f },
        { "uiv3_button_settings_svg", { 0.0f, 0.0f, 24.53f, 26.82f }, 1.61f },
    };

    for (auto& c : cases)
    {
        const auto& r = resourceNamed (c.name);

        // As shipped, and as the power button reads it (its stroke colour made white).
        for (auto colour : { juce::String(), juce::String ("#FFFFFF") })
        {
            // Each icon must parse both as shipped and with currentColor made white, and both
            // times keep its view box.
            const auto drawable = parseSvg (r.data, r.size, colour);
            ASSERT_NE (drawable, nullptr) << c.name;

            // A parsed SVG document yields a composite whose content area is the view box, which
            // is what the bounds checks read.
            const auto* composite = dynamic_cast<const juce::DrawableComposite*> (drawable.get());
            ASSERT_NE (composite, nullptr) << c.name;

            const auto area = composite->getContentArea();
            EXPECT_NEAR (area.getX(), c.viewBox.getX(), 1.0e-4f) << c.name;
            EXPECT_NEAR (area.getY(), c.viewBox.getY(), 1.0e-4f) << c.name;
            EXPECT_NEAR (area.getWidth(), c.viewBox.getWidth(), 1.0e-4f) << c.name;
            EXPECT_NEAR (area.getHeight(), c.viewBox.getHeight(), 1.0e-4f) << c.name;
        }

        const auto text = juce::String::fromUTF8 (r.data, r.size);
        // Accepts the outline-only rule either as a style property or as an attribute.
        EXPECT_TRUE (text.contains ("fill:none") || text.contains ("fill=\"none\"")) << c.name << " is outline only";
    }

    // The power symbol: a circle of radius 9 open at the top and a stroke down to the centre, recolourable.
    for (auto* name : { "power_svg", "power_thickened_svg" })
    {
        const auto& r = resourceNamed (name);
        const auto text = juce::String::fromUTF8 (r.data, r.size);
        // Both power icons carry currentColor on the stroke, so the replacement in parseSvg is
        // what gives them a colour.
        EXPECT_TRUE (text.contains ("stroke=\"currentColor\"")) << name;

        const auto white = parseSvg (r.data, r.size, "#FFFFFF");
        ASSERT_NE (white, nullptr);
        const auto copy = white->createCopy();
        // replaceColour reports whether it found the colour, so true proves the white from the
        // substitution reached the drawn stroke. The copy keeps the original unchanged for the
        // bounds check.
        EXPECT_TRUE (copy->replaceColour (juce::Colours::white, juce::Colours::orange)) << name << " stroke is not currentColor";

        // A stroke extends half its width past its path: 1.5 gives 0.75 and 3.0 gives 1.5.
        const auto halfWidth = (name == std::string ("power_svg") ? 1.5f : 3.0f) / 2.0f;
        const auto bounds = white->getOutlineAsPath().getBounds();
        // For power_svg the circle of radius 9 centred at 12 spans 3 to 21, so the stroked left
        // edge is 2.25 and the right 21.75.
        EXPECT_NEAR (bounds.getX(), 12.0f - 9.0f - halfWidth, 0.05f) << name;
        EXPECT_NEAR (bounds.getRight(), 12.0f + 9.0f + halfWidth, 0.05f) << name;
        EXPECT_NEAR (bounds.getBottom(), 12.0f + 9.0f + halfWidth, 0.05f) << name;
        // The circle is open at the top, so the highest ink comes from the vertical stroke: it
        // starts at y 3, minus half the width.
        EXPECT_NEAR (bounds.getY(), 3.0f - halfWidth, 0.05f) << name << ": the stroke reaches the circle's top";
    }
}

TEST (BinaryData, SettingsIconStrokeComesFromItsStyleSheetAndFillsItsViewBox)
{
    const auto& r = resourceNamed ("uiv3_button_settings_svg");
    const auto text = juce::String::fromUTF8 (r.data, r.size);

    // The icon's stroke width must come only from its style sheet; an attribute width would
    // instead take the widening tested in BurgerMenuHeaderTests.
    EXPECT_FALSE (text.contains ("stroke-width=")) << "the stroke width belongs to the style sheet";
    EXPECT_TRUE (text.contains ("<style")) << text;
    EXPECT_FALSE (text.contains (" width=")) << "no width attribute on the document";
    EXPECT_FALSE (text.contains (" height=")) << "no height attribute on the document";

    // Parsed without colour substitution, since this icon's stroke is already white.
    const auto drawable = parseSvg (r.data, r.size);
    ASSERT_NE (drawable, nullptr);

    const auto copy = drawable->createCopy();
    EXPECT_TRUE (copy->replaceColour (juce::Colours::white, juce::Colours::orange)) << "white stroke";

    // The stroked outline spans the whole view box only if the style sheet's 1.61 stroke width applies.
    const auto outline = drawable->getOutlineAsPath();
    // With the 1.61 stroke the outline spans 0 to 24.53 by 0 to 26.82; a thinner stroke would
    // leave a margin inside the view box.
    const auto bounds = outline.getBounds();
    EXPECT_NEAR (bounds.getX(), 0.0f, 0.05f);
    EXPECT_NEAR (bounds.getY(), 0.0f, 0.05f);
    EXPECT_NEAR (bounds.getWidth(), 24.53f, 0.05f);
    EXPECT_NEAR (bounds.getHeight(), 26.82f, 0.05f);

    // The three lines, each broken by its knob: the knob centres lie on the stroke ring, the gaps are empty.
    const std::array<std::array<float, 2>, 3> knobs { { { 3.1f, 17.99f }, { 12.27f, 8.83f }, { 21.43f, 17.99f } } };

    for (auto& k : knobs)
    {
        // Each knob is a circle of radius 2.29, so a point 2.29 to the right of its centre lies on
        // the stroke.
        EXPECT_TRUE (outline.contains (k[0] + 2.29f, k[1])) << "knob ring at " << k[0] << ", " << k[1];
        EXPECT_FALSE (outline.contains (k[0], k[1])) << "knob centre at " << k[0] << ", " << k[1] << " is open";
        // Probes the line away from the knob: at y 5 for the two lower knobs and at y 20 for the
        // upper one, such as 12.27, 20 for the knob at 12.27, 8.83.
        EXPECT_TRUE (outline.contains (k[0], k[1] > 13.0f ? 5.0f : 20.0f)) << "line at x " << k[0];
    }

    // setShape with resizing on sizes the button to the outline, so 24.53 by 26.82 must give 25 by
    // 27.
    juce::ShapeButton button ("burgerButton", juce::Colours::white, juce::Colour (0xffe59521), juce::Colour (0xffe59521));
    button.setShape (outline, true, true, false);
    EXPECT_EQ (button.getWidth(), 25);
    EXPECT_EQ (button.getHeight(), 27);
}

TEST (BinaryData, DisplayTypefaceLoadsWithARegularStyle)
{
    // Loads the embedded typeface from memory, as the plug-in does.
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MBF_Origin_ttf,
                                                                   (size_t) BinaryData::MBF_Origin_ttfSize);
    ASSERT_NE (typeface, nullptr);
    // The display face has a single style, and it must report Regular.
    EXPECT_EQ (typeface->getStyle(), "Regular");
    EXPECT_TRUE (typeface->getName().isNotEmpty());

    // Every character the plug-in draws with it has a glyph of its own.
    const juce::Font font { juce::FontOptions (typeface).withHeight (24.0f) };
    // Strings the interface draws with this face, including the build line and value read-outs.
    const juce::String texts[] = { "threshold", "bypassed", "-12.34 dB", "+24.00 dB", "-INF dB",
                                   "v1.0.3  |  VST3  |  x86_64", "User Manual", "Check for Updates" };

    for (auto& t : texts)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, t, 0.0f, 0.0f);
        // One glyph per character, so no character expands or drops out on layout.
        EXPECT_EQ (glyphs.getNumGlyphs(), t.length()) << t;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            // Spaces have no outline, so only the other glyphs are checked for ink.
            if (! glyphs.getGlyph (i).isWhitespace())
            {
                EXPECT_FALSE (glyphs.getGlyph (i).getBounds().isEmpty()) << t << " character " << i;
            }
        }
    }
}

TEST (BinaryData, DecodedArtworkOfEditorAndDisplayStaysUnder48MB)
{
    // 64-bit total so large images cannot overflow the sum.
    std::int64_t total = 0;

    for (auto& r : resourceTable())
    {
        // Only pictures the editor or display decode when they open count toward the budget.
        if (r.kind != Kind::png || ! r.decodedByEditor)
            continue;

        const auto image = juce::ImageCache::getFromMemory (r.data, r.size);
        ASSERT_TRUE (image.isValid()) << r.fileName;
        // Four bytes per decoded pixel: an image 2400 by 1400 counts 13,440,000 bytes.
        total += (std::int64_t) image.getWidth() * image.getHeight() * 4;
    }

    // Printed in MiB for reading, while the limit below is 48,000,000 decimal bytes.
    std::cout << "Decoded artwork of editor and display: " << total << " bytes ("
              << (double) total / (1024.0 * 1024.0) << " MiB)" << std::endl;
    ::testing::Test::RecordProperty ("decodedBytes", std::to_string (total));
    // A total that goes over means some picture was stored larger than its place needs.
    EXPECT_LT (total, (std::int64_t) 48 * 1000 * 1000);
}

//==============================================================================
TEST (BinaryData, PluginModuleExportsTheTable)
{
   #if defined (__x86_64__)
    // Selects the per-processor folder inside the VST3 bundle.
    const std::string architecture = "x86_64-linux";
   #elif defined (__aarch64__)
    const std::string architecture = "aarch64-linux";
   #else
    GTEST_SKIP() << "no bundle layout known for this processor";
   #endif

    // The shared object inside the built bundle, under Contents and the architecture folder.
    const auto path = std::string (QUORVANE_VST3_BUNDLE) + "/Contents/" + architecture + "/Quorvane.so";

    // dlsym sees only the dynamic symbol table, which is what a host or tool reading the module sees.
    // The module stays loaded until the process ends: unloading a plug-in module mid-process is not
    // what any host does, and its static objects would then be torn down under our feet.
    void* module = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with dlerror's
    // text; RTLD_LOCAL keeps the module's symbols out of later lookups.
    ASSERT_NE (module, nullptr) << path << ": " << ::dlerror();

    using Lookup = const char* (*) (const char*, int&);
    using FileNameLookup = const char* (*) (const char*);

    // dlsym takes linker names, so the two lookup functions are found by their Itanium C++ mangled
    // names.
    auto lookup = reinterpret_cast<Lookup> (::dlsym (module, "_ZN10BinaryData16getNamedResourceEPKcRi"));
    auto fileNameLookup = reinterpret_cast<FileNameLookup> (::dlsym (module, "_ZN10BinaryData32getNamedResourceOriginalFilenameEPKc"));
    // The array symbols name the arrays themselves, so the symbol address is the address of the
    // first name pointer.
    auto names = static_cast<const char* const*> (::dlsym (module, "_ZN10BinaryData17namedResourceListE"));
    auto fileNames = static_cast<const char* const*> (::dlsym (module, "_ZN10BinaryData17originalFilenamesE"));

    ASSERT_NE (lookup, nullptr) << "getNamedResource";
    ASSERT_NE (fileNameLookup, nullptr) << "getNamedResourceOriginalFilename";
    ASSERT_NE (names, nullptr) << "namedResourceList";
    ASSERT_NE (fileNames, nullptr) << "originalFilenames";

    for (int i = 0; i < numResources; ++i)
    {
        const auto& r = resourceTable()[(size_t) i];
        EXPECT_STREQ (names[i], r.name) << "position " << i;
        EXPECT_STREQ (fileNames[i], r.fileName) << "position " << i;

        // Builds the mangled name of a namespace variable: for uiv3_logo_png, 13 characters long,
        // it gives _ZN10BinaryData13uiv3_logo_pngE.
        const auto symbol = "_ZN10BinaryData" + std::to_string (std::strlen (r.name)) + r.name + "E";
        // Each resource symbol is a pointer variable, so dlsym gives its address and dereferencing
        // gives the data address the lookup must return.
        auto pointer = static_cast<const char* const*> (::dlsym (module, symbol.c_str()));
        ASSERT_NE (pointer, nullptr) << symbol;

        int size = 0;
        const char* data = lookup (r.name, size);
        // Inside the module, the lookup must return the same pointer as the named variable.
        EXPECT_EQ (data, *pointer) << r.name;
        ASSERT_EQ (size, r.size) << r.name;
        // Compares contents rather than addresses with this test's linked table, which is a
        // separate copy of the data.
        EXPECT_EQ (std::memcmp (data, r.data, (size_t) size), 0) << r.name;
        EXPECT_STREQ (fileNameLookup (r.name), r.fileName) << r.name;
    }

    // Preset to a non-zero value so the module's lookup is seen to zero the size for a null name.
    int size = 7;
    EXPECT_EQ (lookup (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}
