/*
 * Tests the settings header, whose only child is a shape button drawn from the settings icon. A
 * click on it opens a popup menu holding a disabled build line, a separator and two link items,
 * drawn by SettingsMenuLookAndFeel. The tests show the header in a desktop window, open the menu
 * with a click and drive it by key presses. They watch both the log and an xdg-open script placed
 * first on PATH to check that a chosen link is logged before its URL opens. Helpers draw single
 * menu items into images and measure their inked pixels to check layout and colours, and small SVG
 * documents passed to createIconShape check stroke widths.
 */
#include <gtest/gtest.h>

#include "BurgerMenuHeader.h"
#include "BuildSettings.h"
#include "PluginProcessor.h"
#include "helpers/BuildArchitecture.h"
#include "helpers/GuiTestHelpers.h"

#include <BinaryData.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace
{
    using TestHelpers::expectedArchitecture;

    // The highlight colour for menu items and for the button while hovered or pressed.
    const juce::Colour accent { 0xffe59521 };

    // Creates a processor as a host of the given format would see it.
    std::unique_ptr<QuorvaneAudioProcessor> makeProcessorOfType (juce::AudioProcessor::WrapperType type)
    {
        // What the framework's plug-in clients do before they create the processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto processor = std::make_unique<QuorvaneAudioProcessor>();
        // Resetting the type keeps later processors in the same run from inheriting it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    // Takes the header's first child as its settings button; the header holds only that child.
    juce::ShapeButton& settingsButtonOf (BurgerMenuHeader& header)
    {
        // dynamic_cast yields null if the first child is some other component, and the expectation
        // reports it.
        auto* button = dynamic_cast<juce::ShapeButton*> (header.getChildComponent (0));
        EXPECT_NE (button, nullptr);
        return *button;
    }

    //==============================================================================
    /** A command named "xdg-open" first on the PATH, which the framework runs to open a URL in the
        default browser; it only writes down what it was asked to open. */
    class StandInBrowser final
    {
    public:
        StandInBrowser()
        {
            // The temporary file's path is used as a folder holding the script and the record.
            folder.getFile().createDirectory();
            const auto script = folder.getFile().getChildFile ("xdg-open");
            // The script appends its first argument and a newline to the record, so each opened
            // URL becomes one line.
            script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.getFullPathName() + "'\n",
                                   false, false, "\n");
            script.setExecutePermission (true);

            // Saved so the destructor puts PATH back; the script's folder goes first so it is
            // found before any system xdg-open.
            previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            ::setenv ("PATH", (folder.getFile().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
        }

        ~StandInBrowser()
        {
            ::setenv ("PATH", previousPath.toRawUTF8(), 1);
        }

        // Re-reads the record on every call, so it sees URLs written since the last call; a record
        // not yet written gives an empty list.
        juce::StringArray openedUrls() const
        {
            juce::StringArray lines;
            lines.addLines (record.loadFileAsString());
            // Drops the blank line left after the final newline.
            lines.removeEmptyStrings();
            return lines;
        }

    private:
        // Declared before record, which is built from it; members initialise in declaration order.
        juce::TemporaryFile folder;
        juce::File record { folder.getFile().getChildFile ("opened.txt") };
        juce::String previousPath;
    };

    /** Keeps every line written to the log and notes whether the browser had already been asked
        to open anything when the line was written. */
    class RecordingLogger final : public juce::Logger
    {
    public:
        // Installs itself as the framework's current logger for its lifetime and must be destroyed
        // before the browser it watches.
        explicit RecordingLogger (const StandInBrowser& browserToWatch) : browser (browserToWatch)
        {
            juce::Logger::setCurrentLogger (this);
        }

        ~RecordingLogger() override
        {
            juce::Logger::setCurrentLogger (nullptr);
        }

        // Called for each log line; it waits before recording so that a URL opened before the line
        // has time to show in the record.
        void logMessage (const juce::String& message) override
        {
            // A browser launched before this line would have had time to run.
            juce::Thread::sleep (300);
            lines.add (message);
            // True means the browser already had a URL recorded when this line arrived, that is,
            // the open came first.
            browserAskedBeforeLine.push_back (browser.openedUrls().size() > 0);
        }

        juce::StringArray lines;
        std::vector<bool> browserAskedBeforeLine;

    private:
        const StandInBrowser& browser;
    };

    //==============================================================================
    /** The header in a window of its own, as the editor shows it, with the menu opened by a click. */
    struct ShownHeader
    {
        // Builds a 200 by 100 window holding the header at 130, 35, sets the header's
        // look-and-feel and processor pointers, then shows the window on the desktop at 900, 100.
        // The brief message loop lets the window appear before any click.
        explicit ShownHeader (juce::LookAndFeel* menuLookAndFeel, juce::AudioProcessor* processor = nullptr)
        {
            window.setSize (200, 100);
            header.setBounds (130, 35, 47, 39);
            window.addAndMakeVisible (header);
            header.menuLookAndFeel = menuLookAndFeel;
            header.processor = processor;
            // Emplaced only after the window is sized and the header added, so the window goes on
            // screen fully built.
            shown.emplace (window, juce::Point<int> { 900, 100 });
            window.toFront (true);
            // Lets the window open and take focus before a test clicks.
            GuiTestHelpers::runMessageLoopFor (100);
        }

        ~ShownHeader()
        {
            // Closes any menu still open before the window and header go away, then lets the loop
            // finish closing it.
            juce::PopupMenu::dismissAllActiveMenus();
            GuiTestHelpers::runMessageLoopFor (100);
        }

        juce::Component* clickAndWaitForMenu()
        {
            // triggerClick is handled through the message loop, so the menu only appears once the
            // loop below runs.
            settingsButtonOf (header).triggerClick();
            // The popup menu shows as a modal component, so a modal count above zero means it has
            // opened.
            GuiTestHelpers::runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; });
            GuiTestHelpers::runMessageLoopFor (100);
            // The menu window as the first modal component, or null if the wait ended without one.
            return juce::ModalComponentManager::getInstance()->getModalComponent (0);
        }

        juce::Component window;
        BurgerMenuHeader header;
        std::optional<GuiTestHelpers::ScopedDesktopWindow> shown;
    };

    // True once no modal component is left, meaning the menu has closed; the wait's result is
    // passed on for tests to assert.
    bool waitForMenuToClose()
    {
        return GuiTestHelpers::runMessageLoopUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; });
    }

    struct ShownItem
    {
        juce::String text;
        bool canBeChosen;
        int height;
    };

    // The items of a shown menu, as its window lays them out and tells accessibility clients.
    std::vector<ShownItem> itemsOfMenuWindow (juce::Component& menuWindow)
    {
        std::vector<ShownItem> items;

        // Children without an accessibility handler are skipped; only the menuItem role counts as
        // choosable, so the separator and the disabled build line report false.
        for (auto* child : menuWindow.getChildren())
            if (auto* handler = child->getAccessibilityHandler())
                items.push_back ({ handler->getTitle(), handler->getRole() == juce::AccessibilityRole::menuItem, child->getHeight() });

        return items;
    }

    juce::Image drawItem (SettingsMenuLookAndFeel& lookAndFeel, juce::Rectangle<int> area, bool isSeparator, bool isActive,
                          bool isHighlighted, const juce::String& text, const juce::Colour* textColour = nullptr)
    {
        // Sized to the area's right and bottom edges so an area offset from the origin still fits,
        // and cleared to transparent.
        juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
        juce::Graphics g (image);
        // Draws one item with no submenu, tick, shortcut text or icon; textColour null means the
        // item has no colour of its own.
        lookAndFeel.drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, false, false, text, {}, nullptr, textColour);
        return image;
    }

    juce::Rectangle<int> inkBounds (const juce::Image& image, const std::function<bool (juce::Colour)>& isInk)
    {
        juce::Rectangle<int> bounds;
        bool any = false;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isInk (image.getPixelAt (x, y)))
                {
                    // Grows the box by one pixel at each match; with no match the result stays an
                    // empty rectangle.
                    bounds = any ? bounds.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                    any = true;
                }

        return bounds;
    }

    bool imagesEqual (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes never compare equal.
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    juce::String svgWithVerticalLine (const juce::String& strokeWidthMarkup, const juce::String& styleSheet = {})
    {
        // A 20 by 20 view box with a vertical line from y 2 to 18, so the stroked shape is 16 tall
        // and as wide as its stroke.
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 20\">" + styleSheet
               + "<path class=\"a\" d=\"M10 2V18\" fill=\"none\" stroke=\"#fff\" " + strokeWidthMarkup + "/></svg>";
    }
} // namespace

//==============================================================================
TEST (SettingsMenu, HoldsTheDisabledBuildLineASeparatorAndTwoLinks)
{
    // One expected menu row; a null text skips the text check because the build line varies with
    // architecture.
    struct Expected
    {
        bool isSeparator;
        int id;
        const char* text; // null: the build line
        bool enabled;
    };

    // Rows in the order the menu must hold them: ids 1, 0 for the separator, 100 and 101.
    const std::vector<Expected> expected { { false, 1, nullptr, false },
                                           { true, 0, "", true },
                                           { false, 100, "User Manual", true },
                                           { false, 101, "Check for Updates", true } };

    // Null processor is allowed; the next test shows how the build line names the format then.
    const auto menu = BurgerMenuHeader::createMenu (nullptr);
    juce::PopupMenu::MenuItemIterator iterator (menu);

    for (size_t index = 0; index < expected.size(); ++index)
    {
        // Asserted so a short menu stops here instead of reading past its end.
        ASSERT_TRUE (iterator.next()) << "item " << index << " missing";
        const auto& item = iterator.getItem();
        const auto& e = expected[index];

        EXPECT_EQ (item.isSeparator, e.isSeparator) << "item " << index;
        EXPECT_EQ (item.itemID, e.id) << "item " << index;
        EXPECT_EQ (item.isEnabled, e.enabled) << "item " << index;
        EXPECT_FALSE (item.isTicked) << "item " << index;
        EXPECT_TRUE (item.shortcutKeyDescription.isEmpty()) << "item " << index;
        EXPECT_EQ (item.image, nullptr) << "item " << index;
        EXPECT_EQ (item.subMenu, nullptr) << "item " << index;
        // A default colour means no override, so the look-and-feel's own text colour applies.
        EXPECT_EQ (item.colour, juce::Colour()) << "item " << index;

        if (e.text != nullptr)
        {
            EXPECT_EQ (item.text, juce::String (e.text)) << "item " << index;
        }
    }

    EXPECT_FALSE (iterator.next()) << "more items than expected";
}

TEST (SettingsMenu, BuildLineNamesVersionFormatAndArchitecture)
{
    struct Case
    {
        std::optional<juce::AudioProcessor::WrapperType> wrapperType; // none: no processor
        juce::String formatName;
    };

    // A null processor gives Runtime Detection, while a processor of any format other than VST3
    // gives Unknown, including a value cast from an integer outside the named types.
    const std::vector<Case> cases { { juce::AudioProcessor::wrapperType_VST3, "VST3" },
                                    { std::nullopt, "Runtime Detection" },
                                    { juce::AudioProcessor::wrapperType_Undefined, "Unknown" },
                                    { juce::AudioProcessor::wrapperType_Unity, "Unknown" },
                                    { static_cast<juce::AudioProcessor::WrapperType> (9), "Unknown" } };

    for (const auto& c : cases)
    {
        // Only cases with a wrapper type get a processor; the rest pass null.
        const auto processor = c.wrapperType.has_value() ? makeProcessorOfType (*c.wrapperType) : nullptr;
        const auto menu = BurgerMenuHeader::createMenu (processor.get());

        juce::PopupMenu::MenuItemIterator iterator (menu);
        ASSERT_TRUE (iterator.next());
        // Version, format and architecture, each separated by two spaces, a bar and two spaces.
        EXPECT_EQ (iterator.getItem().text, "v1.0.3  |  " + c.formatName + "  |  " + expectedArchitecture)
            << "wrapper type " << (c.wrapperType.has_value() ? (int) *c.wrapperType : -1);
    }
}

TEST (SettingsMenu, ClickShowsTheMenuForTheHeadersProcessorAtClickTime)
{
    SettingsMenuLookAndFeel lookAndFeel;
    ShownHeader shown (&lookAndFeel);

    // The owner sets the processor after building the header; the click reads it then.
    const auto processor = makeProcessorOfType (juce::AudioProcessor::wrapperType_VST3);
    shown.header.processor = processor.get();

    // The processor is set after the header is shown, so a VST3 build line proves the click reads
    // it at that moment.
    auto* menuWindow = shown.clickAndWaitForMenu();
    ASSERT_NE (menuWindow, nullptr);
    // The menu window draws with the look-and-feel the header was given.
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &lookAndFeel);

    const auto items = itemsOfMenuWindow (*menuWindow);
    ASSERT_EQ (items.size(), 4u);

    // Items 36 tall and the separator 8; only the two links can be chosen.
    const std::vector<ShownItem> expected { { "v1.0.3  |  VST3  |  " + expectedArchitecture, false, 36 },
                                            { "", false, 8 },
                                            { "User Manual", true, 36 },
                                            { "Check for Updates", true, 36 } };

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (items[i].text, expected[i].text) << "item " << i;
        EXPECT_EQ (items[i].canBeChosen, expected[i].canBeChosen) << "item " << i;
        EXPECT_EQ (items[i].height, expected[i].height) << "item " << i;
    }

    // Items and a one-pixel border; every item at least 300 wide.
    EXPECT_EQ (menuWindow->getHeight(), 36 + 8 + 36 + 36 + 2);
    EXPECT_GE (menuWindow->getWidth(), 302);
}

//==============================================================================
TEST (SettingsMenuLinks, ChoosingALinkLogsItsLineFirstThenOpensItsUrl)
{
    // downKeyPresses is how many down-arrow presses reach the link before return chooses it.
    struct Case
    {
        int downKeyPresses;
        const char* logLine;
        const char* url;
        bool withLookAndFeel;
    };

    // One press reaches User Manual and two reach Check for Updates; the last case repeats the
    // first with the framework's default look.
    const std::vector<Case> cases { { 1, "User Manual selected", BuildSettings::userGuideUrl, true },
                                    { 2, "Check for Updates selected", BuildSettings::updatesPageUrl, true },
                                    { 1, "User Manual selected", BuildSettings::userGuideUrl, false } };

    SettingsMenuLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        // Names the case in any failure from this pass of the loop.
        SCOPED_TRACE (juce::String (c.logLine) + (c.withLookAndFeel ? " (menu look)" : " (default look)"));

        // Declared in this order so the menu closes first, then the logger is removed, and only
        // then is PATH restored.
        StandInBrowser browser;
        RecordingLogger logger (browser);
        ShownHeader shown (c.withLookAndFeel ? &lookAndFeel : nullptr);

        auto* menuWindow = shown.clickAndWaitForMenu();
        ASSERT_NE (menuWindow, nullptr);

        // The keyboard skips the disabled build line.
        for (int i = 0; i < c.downKeyPresses; ++i)
            menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        // Return chooses the highlighted link and closes the menu.
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (waitForMenuToClose());
        ASSERT_TRUE (GuiTestHelpers::runMessageLoopUntil ([&] { return browser.openedUrls().size() > 0; }));
        // After the first URL, a further wait lets a second log line or open show up if one were
        // to happen.
        GuiTestHelpers::runMessageLoopFor (200);

        // Exactly one line, the chosen link's own.
        EXPECT_EQ (logger.lines, juce::StringArray { c.logLine });
        ASSERT_EQ (logger.browserAskedBeforeLine.size(), 1u);
        // The logger checks the record 300 ms after the line arrives, so false means the URL was
        // opened only after logging.
        EXPECT_FALSE (logger.browserAskedBeforeLine[0]) << "the browser was asked before the line was written";
        EXPECT_EQ (browser.openedUrls(), juce::StringArray { c.url });
    }
}

TEST (SettingsMenuLinks, DismissingTheMenuLogsNothingAndOpensNothing)
{
    // Dismissal must neither log nor open anything, whether by the escape key or by the framework
    // closing all menus.
    SettingsMenuLookAndFeel lookAndFeel;

    for (const auto byEscapeKey : { false, true })
    {
        SCOPED_TRACE (byEscapeKey ? "escape key" : "dismissed by the framework");

        StandInBrowser browser;
        RecordingLogger logger (browser);
        ShownHeader shown (&lookAndFeel);

        auto* menuWindow = shown.clickAndWaitForMenu();
        ASSERT_NE (menuWindow, nullptr);

        if (byEscapeKey)
            menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            juce::PopupMenu::dismissAllActiveMenus();

        ASSERT_TRUE (waitForMenuToClose());
        // Gives any late log line or browser launch half a second to appear before checking for
        // none.
        GuiTestHelpers::runMessageLoopFor (500);

        EXPECT_TRUE (logger.lines.isEmpty()) << logger.lines.joinIntoString (" / ");
        EXPECT_TRUE (browser.openedUrls().isEmpty());
    }
}

//==============================================================================
TEST (SettingsMenuLook, IdealSizesOfItemsAndSeparators)
{
    SettingsMenuLookAndFeel lookAndFeel;

    // getStringWidth is deprecated in the framework, so the warning is silenced around it.
    JUCE_BEGIN_IGNORE_DEPRECATION_WARNINGS
    const auto widthOf = [&] (const juce::String& text) { return lookAndFeel.getPopupMenuFont().getStringWidth (text); };
    JUCE_END_IGNORE_DEPRECATION_WARNINGS

    const juce::String shortText { "User Manual" };
    // A text wide enough that the 300 minimum no longer governs.
    const juce::String longText = juce::String::repeatedString ("Check for Updates ", 4);
    // Items are as wide as their text plus 48, but at least 300, so 252 is where the text starts
    // to decide; these two assertions keep the cases on either side of it.
    ASSERT_LE (widthOf (shortText), 252);
    ASSERT_GT (widthOf (longText), 252);

    struct Case
    {
        juce::String text;
        bool isSeparator;
        int standardHeight;
        int expectedWidth;
        int expectedHeight;
    };

    // A separator is 50 wide and 8 tall unless a standard height is given; an item is 36 tall
    // unless a standard height is given.
    const std::vector<Case> cases { { {}, true, 0, 50, 8 },
                                    { {}, true, 40, 50, 40 },
                                    { shortText, false, 0, 300, 36 },
                                    { shortText, false, 40, 300, 40 },
                                    { longText, false, 0, widthOf (longText) + 48, 36 } };

    for (const auto& c : cases)
    {
        int width = -1, height = -1;
        // Preset to -1 so each output must be written.
        lookAndFeel.getIdealPopupMenuItemSize (c.text, c.isSeparator, c.standardHeight, width, height);
        EXPECT_EQ (width, c.expectedWidth) << "\"" << c.text << "\", separator " << c.isSeparator << ", standard " << c.standardHeight;
        EXPECT_EQ (height, c.expectedHeight) << "\"" << c.text << "\", separator " << c.isSeparator << ", standard " << c.standardHeight;
    }

    // One pixel, matching the border counted in the menu window height above.
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 1);
}

TEST (SettingsMenuLook, SeparatorIsOneLineOnTheMiddleRowInsetBy12)
{
    SettingsMenuLookAndFeel lookAndFeel;
    // A separator in a 300 by 8 area with an empty text.
    const auto image = drawItem (lookAndFeel, { 0, 0, 300, 8 }, true, true, false, {});

    const auto line = inkBounds (image, [] (juce::Colour c) { return c.getAlpha() != 0; });
    // The line sits on row 4, half of 8, from x 12 to 288, which is 300 less 12 on each side.
    EXPECT_EQ (line, juce::Rectangle<int> (12, 4, 276, 1));

    const auto pixel = image.getPixelAt (150, 4);
    // A translucent dark grey: alpha 200 with red close to 50.
    EXPECT_EQ (pixel.getAlpha(), 200);
    EXPECT_NEAR (pixel.getRed(), 50, 1);

    // In an area that does not start at the origin the line follows the area.
    const auto offset = drawItem (lookAndFeel, { 10, 20, 100, 9 }, true, true, true, "ignored");
    // From an area at 10, 20, 100 by 9: x 22, row 20 + 9 / 2 = 24, and width 100 less 24.
    EXPECT_EQ (inkBounds (offset, [] (juce::Colour c) { return c.getAlpha() != 0; }), juce::Rectangle<int> (22, 24, 76, 1));
}

TEST (SettingsMenuLook, ItemsHighlightInOrangeAndDisabledItemsLookEnabled)
{
    SettingsMenuLookAndFeel lookAndFeel;
    const juce::Rectangle<int> area { 0, 0, 300, 36 };

    const auto plain = drawItem (lookAndFeel, area, false, true, false, "User Manual");
    const auto disabled = drawItem (lookAndFeel, area, false, false, false, "User Manual");
    const auto highlighted = drawItem (lookAndFeel, area, false, true, true, "User Manual");

    // A disabled item draws pixel for pixel like an enabled one.
    EXPECT_TRUE (imagesEqual (plain, disabled));
    // Without highlight the item leaves its background transparent, even at the top row.
    EXPECT_EQ (plain.getPixelAt (150, 1).getAlpha(), 0);
    // Highlight fills the whole area in the accent colour, from the top row to the right edge.
    EXPECT_EQ (highlighted.getPixelAt (150, 1), accent);
    EXPECT_EQ (highlighted.getPixelAt (298, 18), accent);

    // White text inside the area less 12 on each side and 4 at top and bottom.
    const auto white = inkBounds (plain, [] (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() > 0.95f; });
    // White text must be found before its position is checked.
    ASSERT_FALSE (white.isEmpty());
    // Starts at or just past the 12-pixel left inset and stays within rows 4 to 32 of the 36-tall
    // item.
    EXPECT_GE (white.getX(), 12);
    EXPECT_LE (white.getX(), 14) << "text not at the left";
    EXPECT_GE (white.getY(), 4);
    EXPECT_LE (white.getBottom(), 32);

    // An item's own colour replaces the white.
    const juce::Colour red { 0xffff0000 };
    // An item colour of pure red must leave no white ink and some strongly red ink.
    const auto coloured = drawItem (lookAndFeel, area, false, true, false, "User Manual", &red);
    EXPECT_TRUE (inkBounds (coloured, [] (juce::Colour c) { return c.getBrightness() > 0.95f && c.getSaturation() < 0.1f; }).isEmpty());
    EXPECT_FALSE (inkBounds (coloured, [] (juce::Colour c) { return c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() < 50; }).isEmpty());
}

TEST (SettingsMenuLook, TextTooWideStaysInsideTheItem)
{
    SettingsMenuLookAndFeel lookAndFeel;
    // Text far wider than a 200-wide item.
    const auto image = drawItem (lookAndFeel, { 0, 0, 200, 36 }, false, true, false,
                                 juce::String::repeatedString ("Check for Updates ", 6));

    const auto ink = inkBounds (image, [] (juce::Colour c) { return c.getAlpha() != 0; });
    ASSERT_FALSE (ink.isEmpty());
    // Clipped to the 12-pixel insets on both sides, so no ink falls outside 12 to 188.
    EXPECT_GE (ink.getX(), 12);
    EXPECT_LE (ink.getRight(), 188);
}

TEST (SettingsMenuLook, BackgroundIsADarkPanelWithAGreyOutline)
{
    SettingsMenuLookAndFeel lookAndFeel;
    // Cleared to transparent, so anything seen afterwards was drawn by the background.
    juce::Image image (juce::Image::ARGB, 120, 60, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuBackground (g, 120, 60);
    }

    // The fill colour in the middle of the panel.
    EXPECT_EQ (image.getPixelAt (60, 30), juce::Colour (0xff141414));

    // Row 1 carries the faint lighter line over the fill: #282828 at alpha 100 over #141414.
    const auto topLine = image.getPixelAt (60, 1);
    // Blending 40 over 20 at alpha 100 gives 20 + 20 * 100 / 255, which is 27 in whole numbers,
    // within one.
    EXPECT_NEAR (topLine.getRed(), 20 + (40 - 20) * 100 / 255, 1);

    // The outline's inner half lies over the edge pixels.
    const auto edge = image.getPixelAt (0, 30);
    // The edge column is lighter than the 20 of the fill but darker than a solid outline would be.
    EXPECT_GT (edge.getRed(), 30);
    EXPECT_LT (edge.getRed(), 60);
}

//==============================================================================
TEST (SettingsIcon, ThinStrokeWidthAttributesAreWidenedTo3)
{
    // expectedStrokeWidth is the shape's width after parsing, since the line itself has none.
    struct Case
    {
        juce::String svg;
        float expectedStrokeWidth;
    };

    // The widening matches only double-quoted attributes of 1, 1.5 and 2, and each becomes 3.
    // Other spellings such as 1.0 or single quotes, larger widths, and widths set in a style sheet
    // keep their value.
    const std::vector<Case> cases {
        { svgWithVerticalLine ("stroke-width=\"1\""), 3.0f },
        { svgWithVerticalLine ("stroke-width=\"1.5\""), 3.0f },
        { svgWithVerticalLine ("stroke-width=\"2\""), 3.0f },
        { svgWithVerticalLine ("stroke-width=\"2.5\""), 2.5f },
        { svgWithVerticalLine ("stroke-width=\"1.0\""), 1.0f },
        { svgWithVerticalLine ("stroke-width='1'"), 1.0f },
        { svgWithVerticalLine ("", "<style>.a{stroke-width:1.61px}</style>"), 1.61f },
        { svgWithVerticalLine ("", "<style>.a{stroke-width:1}</style>"), 1.0f },
    };

    for (const auto& c : cases)
    {
        // createIconShape returns the stroked outline of the whole document as one path.
        const auto shape = BurgerMenuHeader::createIconShape (c.svg);
        EXPECT_NEAR (shape.getBounds().getWidth(), c.expectedStrokeWidth, 0.02f) << c.svg;
        // Height stays 16 for every width, so the widening affects only the stroke's thickness and
        // not the line's ends.
        EXPECT_NEAR (shape.getBounds().getHeight(), 16.0f, 0.02f) << c.svg;
    }

    // Text that is no SVG document gives an empty shape.
    EXPECT_TRUE (BurgerMenuHeader::createIconShape ("not an icon").isEmpty());
    // An empty text gives an empty shape as well.
    EXPECT_TRUE (BurgerMenuHeader::createIconShape ({}).isEmpty());
}

TEST (SettingsIcon, FaderIconFillingItsViewBoxGivesA25By27Button)
{
    // The settings icon as described: three lines with round knobs, stroked by a style-sheet class.
    const juce::String faders { R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24.53 26.82">)"
                                R"(<defs><style>.cls-1{fill:none;stroke:#fff;stroke-linecap:round;stroke-miterlimit:10;stroke-width:1.61px;}</style></defs>)"
                                R"(<path class="cls-1" d="M3.1.8V15.7M3.1,20.28V26.02M12.27.8V6.54M12.27,11.12V26.02M21.43.8V15.7M21.43,20.28V26.02)"
                                R"(M3.1,15.7a2.29,2.29,0,1,1,0,4.58a2.29,2.29,0,1,1,0-4.58Z)"
                                R"(M12.27,6.54a2.29,2.29,0,1,1,0,4.58a2.29,2.29,0,1,1,0-4.58Z)"
                                R"(M21.43,15.7a2.29,2.29,0,1,1,0,4.58a2.29,2.29,0,1,1,0-4.58Z"/></svg>)" };

    // The stroke at 1.61 brings the outline to the full view box.
    const auto shape = BurgerMenuHeader::createIconShape (faders);
    EXPECT_NEAR (shape.getBounds().getWidth(), 24.53f, 0.05f) << shape.getBounds().toString();
    EXPECT_NEAR (shape.getBounds().getHeight(), 26.82f, 0.05f) << shape.getBounds().toString();

    juce::ShapeButton button ("b", juce::Colours::white, accent, accent);
    button.setShape (shape, true, true, false);
    // Sized by setShape to the outline, the button is 25 by 27 at the origin.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 25, 27));
}

TEST (SettingsIcon, ShippedIconGivesA25By27ButtonAtTheHeadersTopLeft)
{
    BurgerMenuHeader header;
    // The header's own position does not matter: the button sits at the header's top-left in
    // header coordinates.
    header.setBounds (1130, 35, 47, 39);

    EXPECT_EQ (header.getNumChildComponents(), 1);
    // Same 25 by 27 size as the button built directly from the icon text in the previous test.
    EXPECT_EQ (settingsButtonOf (header).getBounds(), juce::Rectangle<int> (0, 0, 25, 27));
    EXPECT_EQ (settingsButtonOf (header).getName(), "burgerButton");
    // The tooltip names the keyboard shortcut.
    EXPECT_EQ (settingsButtonOf (header).getTooltip(), "Open Settings (Ctrl+M)");
    // Both pointers start null, and the owner sets them after construction.
    EXPECT_EQ (header.menuLookAndFeel, nullptr);
    EXPECT_EQ (header.processor, nullptr);
}

TEST (SettingsIcon, ButtonIsWhiteAndOrangeWhileHoveredOrPressedAndTheHeaderDrawsNothingElse)
{
    BurgerMenuHeader header;
    // The header's size in the editor layout.
    header.setBounds (0, 0, 47, 39);
    auto& button = settingsButtonOf (header);

    struct Case
    {
        juce::Button::ButtonState state;
        juce::Colour expected;
    };

    // Normal draws white, while hover and press both draw the accent.
    for (const auto& c : { Case { juce::Button::buttonNormal, juce::Colours::white },
                           Case { juce::Button::buttonOver, accent },
                           Case { juce::Button::buttonDown, accent } })
    {
        // Setting the state directly shows each colour without moving a mouse.
        button.setState (c.state);
        // A transparent snapshot of the header, so anything outside the button must stay at alpha
        // 0.
        const auto image = GuiTestHelpers::snapshotOf (header);

        int inked = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (! button.getBounds().contains (x, y))
                {
                    // Any ink outside the button means the header painted something of its own.
                    EXPECT_EQ (pixel.getAlpha(), 0) << "header drew at " << x << ", " << y;
                }
                else if (pixel.getAlpha() >= 128)
                {
                    // Edge pixels are partly covered, but of the shape's colour.
                    ++inked;
                    // Pixels at least half covered must match the state's colour within 3 per
                    // channel.
                    EXPECT_NEAR (pixel.getRed(), c.expected.getRed(), 3) << "state " << (int) c.state << " at " << x << ", " << y;
                    EXPECT_NEAR (pixel.getGreen(), c.expected.getGreen(), 3) << "state " << (int) c.state << " at " << x << ", " << y;
                    EXPECT_NEAR (pixel.getBlue(), c.expected.getBlue(), 3) << "state " << (int) c.state << " at " << x << ", " << y;
                }
            }
        }

        // At least one inked pixel, so a button that drew nothing cannot pass the colour checks.
        EXPECT_GT (inked, 0) << "state " << (int) c.state;
    }
}
