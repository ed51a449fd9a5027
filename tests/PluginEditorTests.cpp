#include <gtest/gtest.h>

#include "MainComponent.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "helpers/EditorTestHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "helpers/DisplayTestSupport.h" // last: it brings in Xlib's macros

using EditorTestHost::HostWindow;
using EditorTestHost::liveInstances;
using EditorTestHost::runMessagesFor;
using EditorTestHost::runMessagesUntil;

#if !JUCE_CHECK_MEMORY_LEAKS
#error "The tests count live instances through the framework's leak detector: build them with JUCE_CHECK_MEMORY_LEAKS=1"
#endif

// The classes whose live instances the leak test watches: everything an editor makes, ours and the framework's.
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (EditorCount, WrappedQuorvaneAudioProcessorEditor)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (EditorLookAndFeelCount, WrappedQuorvaneAudioProcessorEditor::EditorLookAndFeel)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (MainComponentCount, MainComponent)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (PowerButtonCount, MainComponent::SvgButtonComponent)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (DisplayCount, OpenGLVisualizerComponent)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (GainKnobCount, GainKnob)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ThresholdSliderCount, ThresholdSlider)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ThresholdSliderLookAndFeelCount, ThresholdSliderLookAndFeel)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (BubbleCount, KnobValueBubble)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (OtherLookAndFeelCount, OtherLookAndFeel)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (BurgerMenuHeaderCount, BurgerMenuHeader)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (SettingsMenuLookAndFeelCount, SettingsMenuLookAndFeel)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ComponentCount, juce::Component)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (LookAndFeelCount, juce::LookAndFeel)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (DrawableCount, juce::Drawable)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ImageCount, juce::Image)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ImagePixelDataCount, juce::ImagePixelData)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (TypefaceCount, juce::Typeface)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (OpenGLContextCount, juce::OpenGLContext)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ShaderProgramCount, juce::OpenGLShaderProgram)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (TextureCount, juce::OpenGLTexture)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (SliderAttachmentCount, juce::AudioProcessorValueTreeState::SliderAttachment)
EDITOR_TEST_HOST_COUNT_INSTANCES_OF (ButtonAttachmentCount, juce::AudioProcessorValueTreeState::ButtonAttachment)

namespace
{
    std::map<juce::String, int> liveInstanceCounts()
    {
        return {
            {"WrappedQuorvaneAudioProcessorEditor", liveInstances<EditorCount>()},
            {"EditorLookAndFeel", liveInstances<EditorLookAndFeelCount>()},
            {"MainComponent", liveInstances<MainComponentCount>()},
            {"SvgButtonComponent", liveInstances<PowerButtonCount>()},
            {"OpenGLVisualizerComponent", liveInstances<DisplayCount>()},
            {"GainKnob", liveInstances<GainKnobCount>()},
            {"ThresholdSlider", liveInstances<ThresholdSliderCount>()},
            {"ThresholdSliderLookAndFeel", liveInstances<ThresholdSliderLookAndFeelCount>()},
            {"KnobValueBubble", liveInstances<BubbleCount>()},
            {"OtherLookAndFeel", liveInstances<OtherLookAndFeelCount>()},
            {"BurgerMenuHeader", liveInstances<BurgerMenuHeaderCount>()},
            {"SettingsMenuLookAndFeel", liveInstances<SettingsMenuLookAndFeelCount>()},
            {"juce::Component", liveInstances<ComponentCount>()},
            {"juce::LookAndFeel", liveInstances<LookAndFeelCount>()},
            {"juce::Drawable", liveInstances<DrawableCount>()},
            {"juce::Image", liveInstances<ImageCount>()},
            {"juce::ImagePixelData", liveInstances<ImagePixelDataCount>()},
            {"juce::Typeface", liveInstances<TypefaceCount>()},
            {"juce::OpenGLContext", liveInstances<OpenGLContextCount>()},
            {"juce::OpenGLShaderProgram", liveInstances<ShaderProgramCount>()},
            {"juce::OpenGLTexture", liveInstances<TextureCount>()},
            {"SliderAttachment", liveInstances<SliderAttachmentCount>()},
            {"ButtonAttachment", liveInstances<ButtonAttachmentCount>()},
        };
    }

    // Typefaces and images are shared with the framework's caches (glyphs, laid-out text, decoded
    // images), which keep a bounded number of recent ones until the framework shuts down.
    bool isHeldByFrameworkCaches (const juce::String& className)
    {
        return className == "juce::Typeface" || className == "juce::Image" || className == "juce::ImagePixelData";
    }

    // Runs after main has shut the framework down and before the detector's own counters go: any
    // instance still alive then is a leak, and it fails the test process.
    void failIfAnythingIsAliveAtExit()
    {
        bool leaked = false;

        for (const auto& [name, count] : liveInstanceCounts())
        {
            if (count != 0)
            {
                std::cerr << "*** Leaked objects detected: " << count << " instance(s) of class " << name << std::endl;
                leaked = true;
            }
        }

        if (leaked)
            std::_Exit (1);
    }

    MainComponent& mainComponentOf (juce::AudioProcessorEditor& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* main = dynamic_cast<MainComponent*> (child))
                return *main;

        throw std::runtime_error ("the editor holds no MainComponent");
    }

    juce::ResizableCornerComponent* cornerResizerOf (juce::AudioProcessorEditor& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
                return corner;

        return nullptr;
    }

    bool keepsTheRatio (juce::Rectangle<int> size)
    {
        // Within the rounding of one pixel of height.
        return std::abs (size.getWidth() * 700 - size.getHeight() * 1200) <= 1200;
    }

    bool isFullyTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    juce::String sizeText (const juce::Component& c)
    {
        return juce::String (c.getWidth()) + " x " + juce::String (c.getHeight());
    }
} // namespace

//==============================================================================
TEST (EditorWindow, OpensAt690x402WithTheContentScaledBy0575)
{
    QuorvaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (dynamic_cast<WrappedQuorvaneAudioProcessorEditor*> (editor.get()), nullptr);

    EXPECT_EQ (editor->getWidth(), 690);
    EXPECT_EQ (editor->getHeight(), 402);
    EXPECT_TRUE (editor->getTransform().isIdentity());
    EXPECT_TRUE (editor->isResizable());

    auto& main = mainComponentOf (*editor);
    EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, 1200, 700));
    EXPECT_EQ (main.getTransform(), juce::AffineTransform::scale (0.575f));

    // The scaled content is 402.5 high: its last half row lies outside the window.
    EXPECT_FLOAT_EQ (juce::Point<float> (1200.0f, 700.0f).transformedBy (main.getTransform()).y, 402.5f);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1200.0 / 700.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 300);
    EXPECT_EQ (constrainer->getMinimumHeight(), 175);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 700);
}

TEST (EditorWindow, CornerDragStaysWithinTheLimitsAtTheRatioAndANewEditorStartsAgainAt690x402)
{
    QuorvaneAudioProcessor processor;

    const struct
    {
        int towardsWidth, towardsHeight;
        int expectedWidth, expectedHeight; // 0: any size at the ratio within the limits
    } drags[] = {
        {2000, 2000, 1200, 700},
        {100, 100, 300, 175},
        {900, 900, 0, 0},
        {1000, 300, 0, 0},
        {480, 480, 0, 0},
        {1200, 700, 1200, 700},
    };

    for (const auto& drag : drags)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_EQ (editor->getWidth(), 690) << "every editor starts at 690 x 402";
        ASSERT_EQ (editor->getHeight(), 402);

        HostWindow host (*editor, {10, 10}, 1250, 760);
        runMessagesFor (50.0);

        auto* corner = cornerResizerOf (*editor);
        ASSERT_NE (corner, nullptr);
        ASSERT_TRUE (corner->isVisible());
        EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (672, 384, 18, 18));

        // Grab the handle near its middle and pull it by the size difference.
        const auto grab = juce::Point<float> (10.0f + 681.0f, 10.0f + 393.0f);
        const auto pull = juce::Point<float> ((float)(drag.towardsWidth - 690), (float)(drag.towardsHeight - 402));
        host.moveMouse (grab);
        host.pressMouse (grab);
        host.dragMouse (grab + pull * 0.5f);
        host.dragMouse (grab + pull);
        host.releaseMouse (grab + pull);

        const auto size = editor->getLocalBounds();
        const auto what = "dragged towards " + juce::String (drag.towardsWidth) + " x " + juce::String (drag.towardsHeight) + ", ended at " + sizeText (*editor);

        if (drag.expectedWidth != 0)
        {
            EXPECT_EQ (size.getWidth(), drag.expectedWidth) << what;
            EXPECT_EQ (size.getHeight(), drag.expectedHeight) << what;
        }

        EXPECT_TRUE (keepsTheRatio (size)) << what;
        EXPECT_GE (size.getWidth(), 300) << what;
        EXPECT_LE (size.getWidth(), 1200) << what;
        EXPECT_GE (size.getHeight(), 175) << what;
        EXPECT_LE (size.getHeight(), 700) << what;
        EXPECT_EQ (mainComponentOf (*editor).getTransform(), juce::AffineTransform::scale ((float)size.getWidth() / 1200.0f)) << what;
    }
}

TEST (EditorWindow, CornerHandleDrawsNothingInAnyState)
{
    // Asked directly, for every combination of the flags the framework passes.
    WrappedQuorvaneAudioProcessorEditor::EditorLookAndFeel lookAndFeel;

    for (const bool over : {false, true})
    {
        for (const bool dragging : {false, true})
        {
            juce::Image image (juce::Image::ARGB, 18, 18, true);
            juce::Graphics g (image);
            lookAndFeel.drawCornerResizer (g, 18, 18, over, dragging);
            EXPECT_TRUE (isFullyTransparent (image)) << "over " << over << ", dragging " << dragging;
        }
    }

    // And on the real handle, idle, hovered and dragged by the pointer.
    QuorvaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    HostWindow host (*editor, {10, 10}, 1250, 760);
    auto* corner = cornerResizerOf (*editor);
    ASSERT_NE (corner, nullptr);

    const auto snapshotIsEmpty = [&]
    { return isFullyTransparent (corner->createComponentSnapshot (corner->getLocalBounds(), true, 1.0f)); };
    const auto grab = juce::Point<float> (10.0f + 681.0f, 10.0f + 393.0f);

    EXPECT_TRUE (snapshotIsEmpty()) << "idle";

    host.moveMouse (grab);
    ASSERT_TRUE (corner->isMouseOverOrDragging());
    EXPECT_TRUE (snapshotIsEmpty()) << "hovered";

    host.pressMouse (grab);
    host.dragMouse (grab + juce::Point<float> (-100.0f, -100.0f));
    ASSERT_TRUE (corner->isMouseButtonDown());
    EXPECT_TRUE (snapshotIsEmpty()) << "dragged";
    host.releaseMouse (grab + juce::Point<float> (-100.0f, -100.0f));

    EXPECT_LT (editor->getWidth(), 690) << "the invisible handle still resizes";
}

//==============================================================================
TEST (EditorWindow, OpeningAndClosing50TimesWithTheDisplayRunningLeaksNothing)
{
    QuorvaneAudioProcessor processor;

    const auto openShowAndClose = [&]
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        HostWindow host (*editor, {20, 20}, 730, 440);

        // Let the display come up and draw frames, the timer tick and the pointer pass over it.
        host.moveMouse ({20.0f + 345.0f, 20.0f + 100.0f});
        host.moveMouse ({20.0f + 100.0f, 20.0f + 345.0f});
        runMessagesFor (120.0);
    };

    // A first round fills the framework's caches (images, typefaces, the GL driver's own state).
    openShowAndClose();
    runMessagesFor (50.0);
    juce::ImageCache::releaseUnusedImages();
    const auto before = liveInstanceCounts();
    const auto residentBefore = EditorTestHost::residentBytes();

    for (int i = 0; i < 50; ++i)
        openShowAndClose();

    runMessagesFor (50.0);
    juce::ImageCache::releaseUnusedImages();
    const auto after = liveInstanceCounts();
    const auto residentAfter = EditorTestHost::residentBytes();

    for (const auto& [name, count] : after)
    {
        if (!isHeldByFrameworkCaches (name))
        {
            EXPECT_EQ (count, before.at (name)) << "live instances of " << name << " after 50 editors";
        }
    }

    // What the framework's bounded caches still hold is released at shutdown; the detector's verdict
    // comes then, when the process ends.
    std::atexit (failIfAnythingIsAliveAtExit);

    EXPECT_EQ (after.at ("MainComponent"), 0);
    EXPECT_EQ (after.at ("OpenGLVisualizerComponent"), 0);
    EXPECT_EQ (after.at ("juce::OpenGLContext"), 0);

    // The budget, measured: 50 editors grow the process by 45 to 60 MiB under Mesa's software GL, much
    // of it the framework's bounded glyph and text caches holding each editor's own copy of the typeface;
    // the growth levels off once those caches are full.
    const auto growth = (double)residentAfter - (double)residentBefore;
    std::cout << "[ memory   ] resident before " << residentBefore / 1048576.0 << " MiB, after 50 editors "
              << residentAfter / 1048576.0 << " MiB, growth " << growth / 1048576.0 << " MiB" << std::endl;
    EXPECT_LT (growth, 96.0 * 1048576.0);
}

//==============================================================================
namespace
{
    // The bundle folder (Quorvane.vst3) that holds the given path, or the path itself.
    juce::File bundleFolderOf (const juce::File& path)
    {
        for (auto f = path; f != f.getParentDirectory(); f = f.getParentDirectory())
            if (f.isDirectory() && f.hasFileExtension ("vst3"))
                return f;

        return path;
    }

    struct HostedBundle
    {
        HostedBundle()
        {
            juce::OwnedArray<juce::PluginDescription> types;
            format.findAllTypesForFile (types, bundleFolderOf (juce::File (QUORVANE_VST3_BUNDLE)).getFullPathName());

            if (types.isEmpty())
                return;

            juce::String error;
            instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        }

        ~HostedBundle()
        {
            instance.reset();
        }

        juce::VST3PluginFormat format;
        std::unique_ptr<juce::AudioPluginInstance> instance;
    };
} // namespace

TEST (EditorWindowHosted, BundleOpensItsEditorAt690x402AndHostResizesKeepTheRatio)
{
    HostedBundle bundle;
    ASSERT_NE (bundle.instance, nullptr) << "could not load " << QUORVANE_VST3_BUNDLE;

    std::unique_ptr<juce::AudioProcessorEditor> editor (bundle.instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    // The size the plug-in's view reports when it opens.
    EXPECT_EQ (editor->getWidth(), 690) << "opened at " << sizeText (*editor);
    EXPECT_EQ (editor->getHeight(), 402) << "opened at " << sizeText (*editor);

    {
        HostWindow host (*editor, {0, 0}, 1300, 800);
        runMessagesFor (200.0);

        // Once shown, the framework's host asks the view to check that size too, and the fixed ratio
        // turns 690 x 402 (0.2 % off the ratio) into 689 x 402.
        EXPECT_TRUE (keepsTheRatio (editor->getLocalBounds())) << "shown at " << sizeText (*editor);
        EXPECT_EQ (editor->getHeight(), 402) << "shown at " << sizeText (*editor);
        EXPECT_NEAR (editor->getWidth(), 690, 1) << "shown at " << sizeText (*editor);
        EXPECT_TRUE (editor->isResizable()) << "the plug-in reports its view as resizable";

        const struct
        {
            int width, height;
            int expectedWidth, expectedHeight; // 0: any size at the ratio within the limits
        } requests[] = {
            {2000, 2000, 1200, 700},
            {100, 100, 300, 175},
            {900, 600, 0, 0},
            {600, 900, 0, 0},
            {1000, 300, 0, 0},
        };

        for (const auto& request : requests)
        {
            editor->setSize (request.width, request.height);
            runMessagesFor (100.0);

            const auto size = editor->getLocalBounds();
            const auto what = "host asked for " + juce::String (request.width) + " x " + juce::String (request.height) + ", got " + sizeText (*editor);

            if (request.expectedWidth != 0)
            {
                EXPECT_EQ (size.getWidth(), request.expectedWidth) << what;
                EXPECT_EQ (size.getHeight(), request.expectedHeight) << what;
            }

            EXPECT_TRUE (keepsTheRatio (size)) << what;
            EXPECT_GE (size.getWidth(), 300) << what;
            EXPECT_LE (size.getWidth(), 1200) << what;
        }
    }

    editor.reset();
    runMessagesFor (50.0);
}

TEST (EditorWindowHosted, HostedEditorDrawsTheInterfaceOverTheRunningDisplay)
{
    HostedBundle bundle;
    ASSERT_NE (bundle.instance, nullptr) << "could not load " << QUORVANE_VST3_BUNDLE;
    auto& plugin = *bundle.instance;

    // A threshold the loud stretches exceed, so the display colours their peaks.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Threshold")
            parameter->setValueNotifyingHost (0.6f);

    plugin.prepareToPlay (48000.0, 512);

    // The host's audio thread: a sine whose level steps between quiet and beyond the threshold.
    std::atomic<bool> stopAudio{false};
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        double phase = 0.0;
        int blockIndex = 0;

        while (! stopAudio.load())
        {
            const auto level = (blockIndex++ / 12) % 2 == 0 ? 0.95f : 0.35f;

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto sample = level * (float) std::sin (phase);
                phase += juce::MathConstants<double>::twoPi * 110.0 / 48000.0;
                block.setSample (0, i, sample);
                block.setSample (1, i, sample);
            }

            plugin.processBlock (block, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        } });

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::Image picture;

    {
        // On screen at 0.9 of the design size, where the X server's picture can be read back: below
        // the area that the display's own picture tests use while they run beside this one.
        HostWindow host (*editor, {0, 0}, 1080, 630, {0, 440});
        editor->setSize (1080, 630);

        // Long enough for the 512 columns of the history to fill.
        runMessagesFor (5000.0);
        ASSERT_EQ (editor->getWidth(), 1080);
        ASSERT_EQ (editor->getHeight(), 630);
        picture = captureScreenArea (editor->getScreenBounds());
    }

    stopAudio = true;
    audio.join();
    editor.reset();
    plugin.releaseResources();

    ASSERT_TRUE (picture.isValid());
    ASSERT_EQ (picture.getWidth(), 1080);

    // The strip under the display as the plug-in drew it: design rows 490 to 506 are rows 441 to 455.
    for (int x : {0, 300, 700, 1079})
        for (int y = 442; y <= 454; ++y)
            EXPECT_EQ (picture.getPixelAt (x, y).getARGB() & 0xffffff, 0u) << "strip pixel " << x << ", " << y;

    // The display draws the envelope of the signal: its lower half is not all black.
    int lit = 0;

    for (int y = 270; y < 430; y += 3)
        for (int x = 0; x < 1080; x += 3)
            lit += brightness (picture.getPixelAt (x, y)) > 40 ? 1 : 0;

    EXPECT_GT (lit, 500) << "the display shows no envelope";

    // The picture for the documentation (docs/editor.png).
    writePng (picture, juce::File::getCurrentWorkingDirectory().getChildFile ("editor.png"));
}
