/*
 * Makes the settings button from an embedded SVG icon and, on each click, builds and shows an
 * asynchronous popup menu. The menu holds a disabled build line, a separator and two items that
 * open web pages. The owner writes the processor and menu look-and-feel pointers after
 * construction, and the click handler reads them at click time. The menu's result goes to a free
 * function, so nothing refers back to the header once the menu is up. SettingsMenuLookAndFeel
 * draws that menu: panel, separators, highlighted items and their size.
 */
#include "BurgerMenuHeader.h"

#include "MainComponent.h"
#include "ProductInfo.h"

#include <BinaryData.h>

namespace
{
    // Accent orange, used for the button's hover and pressed colours and for the menu's
    // highlighted item.
    const juce::Colour accentColour { (juce::uint8) 229, (juce::uint8) 149, (juce::uint8) 33 };

    const juce::Colour panelFillColour { (juce::uint8) 20, (juce::uint8) 20, (juce::uint8) 20 };
    const juce::Colour panelOutlineColour { (juce::uint8) 60, (juce::uint8) 60, (juce::uint8) 60 };
    const juce::Colour panelTopLineColour { (juce::uint8) 40, (juce::uint8) 40, (juce::uint8) 40, (juce::uint8) 100 };
    const juce::Colour separatorColour { (juce::uint8) 50, (juce::uint8) 50, (juce::uint8) 50, (juce::uint8) 200 };

    // The build line's ID is never returned, because its item is disabled.
    enum MenuItemIds
    {
        buildLineItemId = 1,
        userManualItemId = 100,
        checkForUpdatesItemId = 101
    };

    // Uses nothing of the header: the menu may still be open when the editor closes.
    void handleMenuResult (int result)
    {
        // A dismissed menu gives 0, which matches no item and does nothing.
        if (result == userManualItemId)
        {
            juce::Logger::writeToLog ("User Manual selected");
            juce::URL (BuildSettings::userGuideUrl).launchInDefaultBrowser();
        }
        else if (result == checkForUpdatesItemId)
        {
            juce::Logger::writeToLog ("Check for Updates selected");
            juce::URL (BuildSettings::updatesPageUrl).launchInDefaultBrowser();
        }
    }
}

//==============================================================================
BurgerMenuHeader::BurgerMenuHeader()
    : burgerButton ("burgerButton", juce::Colours::white, accentColour, accentColour)
{
    // The icon is embedded as binary data and read as UTF-8 SVG text.
    const auto iconText = juce::String::fromUTF8 (BinaryData::uiv3_button_settings_svg,
                                                  BinaryData::uiv3_button_settings_svgSize);

    // The first two flags make the button take the shape's size and keep its proportions; no
    // shadow is drawn.
    burgerButton.setShape (createIconShape (iconText), true, true, false);
    // The processor pointer is read when the button is clicked, so the owner may set it after
    // construction; it may still be null then.
    burgerButton.onClick = [this] { showMenu (processor); };
    burgerButton.setTooltip ("Open Settings (Ctrl+M)");

    addAndMakeVisible (burgerButton);
}

void BurgerMenuHeader::paint (juce::Graphics& g)
{
    // Transparent, so the parent's background shows around the button.
    g.fillAll (juce::Colours::transparentBlack);
}

void BurgerMenuHeader::resized()
{
    // The button keeps the place and size its shape gave it.
}

juce::Path BurgerMenuHeader::createIconShape (const juce::String& svgText)
{
    // Thin strokes written as attributes are widened so the icon reads at its small size;
    // widths given any other way stay as they are.
    const auto text = svgText.replace ("stroke-width=\"1\"", "stroke-width=\"3\"")
                          .replace ("stroke-width=\"1.5\"", "stroke-width=\"3\"")
                          .replace ("stroke-width=\"2\"", "stroke-width=\"3\"");

    // If either the XML parse or the SVG conversion fails, the function returns an empty path, and
    // the button has no visible shape.
    if (const auto xml = juce::XmlDocument::parse (text))
        if (const auto drawable = juce::Drawable::createFromSVG (*xml))
            return drawable->getOutlineAsPath();

    return {};
}

juce::PopupMenu BurgerMenuHeader::createMenu (juce::AudioProcessor* processorToDescribe)
{
    juce::PopupMenu menu;

    // With a processor the line reads "v<version>  |  <wrapper>  |  <architecture>", for example
    // with "VST3" in the middle; without one it reads "Runtime Detection" in that place.
    const auto buildLine = processorToDescribe != nullptr
                               ? "v" + PluginVersion
                                     + "  |  " + MainComponent::wrapperTypeToString (processorToDescribe->wrapperType)
                                     + "  |  " + BuildSettings::architecture
                               : MainComponent::getShortBuildInfoString();

    // Disabled and unticked: the line shows information only and cannot be chosen.
    menu.addItem (buildLineItemId, buildLine, false, false);
    menu.addSeparator();
    menu.addItem (userManualItemId, "User Manual", true, false);
    menu.addItem (checkForUpdatesItemId, "Check for Updates", true, false);

    return menu;
}

void BurgerMenuHeader::showMenu (juce::AudioProcessor* processorToDescribe)
{
    auto menu = createMenu (processorToDescribe);

    // Without a look-and-feel set here, the menu uses the default drawing.
    if (menuLookAndFeel != nullptr)
        menu.setLookAndFeel (menuLookAndFeel);

    // Returns at once; the callback later gets the chosen item's ID, or 0 when the menu is
    // dismissed.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&burgerButton), handleMenuResult);
}

//==============================================================================
SettingsMenuLookAndFeel::SettingsMenuLookAndFeel()
    : typeface (juce::Typeface::createSystemTypefaceFor (BinaryData::MBF_Origin_ttf, BinaryData::MBF_Origin_ttfSize))
{
}

void SettingsMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The panel has 1-px rounded corners and a 1-px outline; a faint line at y = 1 runs from x = 1
    // to width − 1.
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setColour (panelFillColour);
    g.fillRoundedRectangle (bounds, 1.0f);

    g.setColour (panelOutlineColour);
    g.drawRoundedRectangle (bounds, 1.0f, 1.0f);

    g.setColour (panelTopLineColour);
    g.drawHorizontalLine (1, 1.0f, (float) width - 1.0f);
}

void SettingsMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool, bool isHighlighted, bool, bool,
                                                 const juce::String& text, const juce::String&,
                                                 const juce::Drawable*, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (separatorColour);
        // The separator is drawn at the middle of its row, inset 12 px from each side.
        g.drawHorizontalLine (area.getY() + area.getHeight() / 2,
                              (float) (area.getX() + 12),
                              (float) (area.getRight() - 12));
        return;
    }

    // A disabled item looks like an enabled one; the menu never highlights or triggers it.
    if (isHighlighted)
    {
        g.setColour (accentColour);
        g.fillRoundedRectangle (area.toFloat(), 1.0f);
    }

    g.setColour (textColour != nullptr ? *textColour : juce::Colours::white);
    // The display typeface at height 24.
    g.setFont (juce::Font (juce::FontOptions (typeface)).withHeight (24.0f));
    // Inset 12 px horizontally and 4 px vertically; text too long for the row ends in an ellipsis.
    g.drawText (text, area.reduced (12, 4), juce::Justification::centredLeft, true);
}

void SettingsMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                         int standardMenuItemHeight,
                                                         int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // A separator row is 50 wide and at least 8 high.
        idealWidth = 50;
        idealHeight = juce::jmax (standardMenuItemHeight, 8);
        return;
    }

    // Items are measured in the default popup-menu font, as the menu's layout expects.
    JUCE_BEGIN_IGNORE_DEPRECATION_WARNINGS
    const auto textWidth = getPopupMenuFont().getStringWidth (text);
    JUCE_END_IGNORE_DEPRECATION_WARNINGS

    idealWidth = juce::jmax (textWidth, 252) + 48;
    // The width is at least 252 + 48 = 300: text 100 px wide gives 300, and text 280 px wide gives
    // 328. The height is at least 36.
    idealHeight = juce::jmax (standardMenuItemHeight, 36);
}

int SettingsMenuLookAndFeel::getPopupMenuBorderSize()
{
    // One pixel, matching the outline drawn in drawPopupMenuBackground.
    return 1;
}
