#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The settings button, shaped from the settings icon, and the popup menu it opens: the build
    line and the links to the user guide and the updates page. */
class BurgerMenuHeader final : public juce::Component
{
public:
    BurgerMenuHeader();
    ~BurgerMenuHeader() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Builds the menu for the given processor (null allowed) and shows it against the button;
    // returns at once.
    void showMenu (juce::AudioProcessor* processorToDescribe);

    // The menu that showMenu shows: the build line (disabled), a separator and the two links.
    static juce::PopupMenu createMenu (juce::AudioProcessor* processorToDescribe);

    // The filled outline of an SVG icon's strokes, with the thin stroke-width attributes widened
    // to 3; an empty path when the text is no SVG document.
    static juce::Path createIconShape (const juce::String& svgText);

private:
    juce::ShapeButton burgerButton;

public:
    // Not owned; written by the owner right after construction, read when the button is clicked.
    juce::LookAndFeel* menuLookAndFeel = nullptr;
    juce::AudioProcessor* processor = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BurgerMenuHeader)
};

//==============================================================================
/** Draws the settings menu: a dark panel with a thin grey outline, an orange highlight and white
    text in the display typeface. */
class SettingsMenuLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    SettingsMenuLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

private:
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsMenuLookAndFeel)
};
