#pragma once

// Shared by the display's tests: reaching the display's internals, running the message loop,
// watching the real render thread and reading back its frames.

#include "MessageLoop.h"
#include "OpenGLVisualizerComponent.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>


#include <atomic>
#include <functional>
#include <mutex>
#include <thread>


//==============================================================================
struct OpenGLVisualizerComponentTestAccess
{
    using Display = OpenGLVisualizerComponent;
    using Vertex = Display::Vertex;
    using UploadVertices = Display::UploadVertices;

    static juce::OpenGLContext& context (Display& d) { return d.openGLContext; }
    static auto& peakMax (Display& d) { return d.peakHistoryMax; }
    static auto& peakMin (Display& d) { return d.peakHistoryMin; }
    static int& historyWriteIndex (Display& d) { return d.historyWriteIndex; }
    static float& lastReadPosition (Display& d) { return d.lastReadPosition; }
    static bool& bypassShown (Display& d) { return d.bypassShown; }
    static juce::AudioBuffer<float>& readBuffer (Display& d) { return d.readBuffer; }
    static const std::vector<Vertex>& fillVertices (Display& d) { return d.fillVertices; }
    static const std::vector<Vertex>& outlineVertices (Display& d) { return d.outlineVertices; }
    static const auto& fullScreenQuad() { return Display::fullScreenQuad; }
    static float threshold (Display& d) { return d.threshold.load(); }
    static float hoverAmount (Display& d) { return d.hoverAmount.load(); }
    static bool bypassRequested (Display& d) { return d.bypassRequested.load(); }
    static bool reinitRequested (Display& d) { return d.reinitRequested.load(); }
    static bool glInitialised (Display& d) { return d.glInitialised.load(); }
    static std::shared_ptr<RingBuffer<float>> ring (Display& d) { return std::atomic_load (&d.ringBuffer); }

    static void consumeRingBuffer (Display& d) { d.consumeRingBuffer(); }
    static void buildVertices (Display& d) { d.buildVertices(); }
    static void assembleUploadVertices (Display& d, UploadVertices& out) { d.assembleUploadVertices (out); }
    static juce::String thresholdText (float t) { return Display::getThresholdText (t); }
    static int thresholdTextY (float t, int height) { return Display::getThresholdTextY (t, height); }

    // Render thread only (inside a frame or a context callback).
    struct GLState
    {
        bool hasProgram = false, hasUniforms = false;
        juce::uint32 lineTexture = 0, glowTexture = 0, vertexBuffer = 0;
        int aPosLocation = -1;
    };

    static GLState glState (Display& d)
    {
        return { d.shaderProgram != nullptr,
                 d.uniforms != nullptr,
                 d.thresholdLineTexture != nullptr ? d.thresholdLineTexture->getTextureID() : 0u,
                 d.thresholdLineGlowTexture != nullptr ? d.thresholdLineGlowTexture->getTextureID() : 0u,
                 d.vertexBufferId,
                 d.aPosLocation };
    }
};

using DisplayAccess = OpenGLVisualizerComponentTestAccess;

//==============================================================================
/** Runs the message loop until the condition holds or the time is up; returns the condition. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    return TestHelpers::runMessageLoopUntil (condition, timeoutMs);
}

inline void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}

//==============================================================================
/** Stands between the display's context and the display: forwards every callback unchanged and
    records what happened, on the thread it happened on. */
class SpyRenderer final : public juce::OpenGLRenderer
{
public:
    explicit SpyRenderer (OpenGLVisualizerComponent& d) : display (&d) {}

    void newOpenGLContextCreated() override
    {
        display->newOpenGLContextCreated();
        ++contextsCreated;
    }

    void renderOpenGL() override
    {
        if (closings.load() > 0)
            ++framesAfterClosing;

        if (backBufferWanted.load())
            readBackBuffer();

        display->renderOpenGL();

        const auto state = DisplayAccess::glState (*display);
        const auto index = DisplayAccess::historyWriteIndex (*display);

        {
            const std::scoped_lock lock (mutex);
            lastState = state;

            if (! sawFrame)
            {
                GLint mask = 0;
                juce::gl::glGetIntegerv (juce::gl::GL_CONTEXT_PROFILE_MASK, &mask);
                coreProfile = (mask & juce::gl::GL_CONTEXT_CORE_PROFILE_BIT) != 0;
                glVersion = juce::String::fromUTF8 ((const char*) juce::gl::glGetString (juce::gl::GL_VERSION));
                sawFrame = true;
            }

            columnsAdvanced += (index - lastIndex + 512) % 512;
            lastIndex = index;
            lastReadPosition = DisplayAccess::lastReadPosition (*display);

            if (afterFrame)
                afterFrame();
        }

        ++frames;
    }

    void openGLContextClosing() override
    {
        display->openGLContextClosing();
        ++closings;
    }

    /** The previous frame as it was swapped to the screen, overlay included: the software
        renderer keeps its back buffer across the swap, so it is read before this frame draws.
        Unlike a read from the X server, other windows on the screen cannot get in the way. */
    void readBackBuffer()
    {
        using namespace juce::gl;

        GLint viewport[4] {};
        glGetIntegerv (GL_VIEWPORT, viewport);
        const auto w = (int) viewport[2], h = (int) viewport[3];

        if (w <= 0 || h <= 0)
            return;

        std::vector<juce::uint8> rgba ((size_t) (w * h * 4));
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glReadBuffer (GL_BACK);
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

        juce::Image image (juce::Image::RGB, w, h, true);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const auto* p = rgba.data() + ((size_t) (h - 1 - y) * (size_t) w + (size_t) x) * 4;
                image.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        }

        const std::scoped_lock lock (mutex);
        backBuffer = image;
        backBufferWanted.store (false);
    }

    template <typename Fn>
    auto withLock (Fn&& fn)
    {
        const std::scoped_lock lock (mutex);
        return fn();
    }

    OpenGLVisualizerComponent* display;
    std::atomic<int> frames { 0 }, contextsCreated { 0 }, closings { 0 }, framesAfterClosing { 0 };
    std::atomic<bool> backBufferWanted { false };

    // Guarded by mutex.
    std::mutex mutex;
    DisplayAccess::GLState lastState;
    bool sawFrame = false, coreProfile = false;
    juce::String glVersion;
    int lastIndex = 0, columnsAdvanced = 0;
    float lastReadPosition = 0.0f;
    std::function<void()> afterFrame;
    juce::Image backBuffer;
};

inline void ignoreXErrors();

//==============================================================================
/** An opaque top-level window on the desktop that holds the display at its full size, scaled by a
    transform as the editor scales its content: the context then renders at that scale. */
class DesktopHost final : public juce::Component
{
public:
    DesktopHost()
    {
        setOpaque (true);
        setBounds (40, 40, 1200, 390);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkblue); }

    void show (juce::Component& display, float scale = 1.0f)
    {
        ignoreXErrors();
        setSize (juce::roundToInt (1200.0f * scale), juce::roundToInt (390.0f * scale));
        display.setBounds (0, 0, 1200, 390);
        display.setTransform (juce::AffineTransform::scale (scale));
        addAndMakeVisible (display);
        addToDesktop (0);
        setVisible (true);
    }
};


//==============================================================================
/** A real writer thread standing in for the audio thread: a steady sine into the ring. */
class SineWriter final
{
public:
    // With a quietAmplitude, the level alternates between the two every quarter of a second.
    SineWriter (RingBuffer<float>& ringToUse, float amplitudeToUse, float quietAmplitudeToUse = -1.0f)
        : ring (ringToUse), amplitude (amplitudeToUse), quietAmplitude (quietAmplitudeToUse)
    {
        thread = std::thread ([this]
        {
            juce::AudioBuffer<float> block (1, 256);
            double phase = 0.0;
            const auto start = juce::Time::getMillisecondCounter();

            while (! stop.load())
            {
                const auto quiet = quietAmplitude >= 0.0f && ((juce::Time::getMillisecondCounter() - start) / 250) % 2 == 1;
                const auto level = quiet ? quietAmplitude : amplitude;

                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    block.setSample (0, i, level * (float) std::sin (phase));
                    phase += juce::MathConstants<double>::twoPi * 1000.0 / 48000.0;
                }

                ring.writeSamples (block, 0, block.getNumSamples());
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
    }

    ~SineWriter()
    {
        stop.store (true);
        thread.join();
    }

private:
    RingBuffer<float>& ring;
    const float amplitude, quietAmplitude;
    std::atomic<bool> stop { false };
    std::thread thread;
};

//==============================================================================
// The display shown on the desktop, and what its pixels should look like.
inline std::shared_ptr<RingBuffer<float>> makeRing()
{
    auto ring = std::make_shared<RingBuffer<float>> (1, 8192, std::function<void (const juce::String&)> {});
    ring->clearSamples();
    return ring;
}

inline void write (RingBuffer<float>& ring, const std::vector<float>& samples)
{
    juce::AudioBuffer<float> block (1, (int) samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
        block.setSample (0, (int) i, samples[i]);

    ring.writeSamples (block, 0, block.getNumSamples());
}

inline std::vector<float> filled (size_t count, float value)
{
    return std::vector<float> (count, value);
}

//==============================================================================
// On a real context: the display on the desktop of the Xvfb display, drawn by Mesa.
class ShownDisplay
{
public:
    explicit ShownDisplay (bool coreProfile = false)
    {
        display = std::make_unique<OpenGLVisualizerComponent>();
        spy = std::make_unique<SpyRenderer> (*display);

        auto& context = DisplayAccess::context (*display);
        context.setRenderer (spy.get());

        if (coreProfile)
            context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);

        display->setRingBuffer (ring);
    }

    ~ShownDisplay()
    {
        display.reset();
    }

    void show (float scale = 1.0f)
    {
        host.show (*display, scale);
        ASSERT_TRUE (pumpUntil ([this] { return spy->frames.load() > 3; }, 30000)) << "no frames";
    }

    bool waitForFrames (int count)
    {
        const auto target = spy->frames.load() + count;
        return pumpUntil ([this, target] { return spy->frames.load() >= target; });
    }

    bool waitForColumns (int count)
    {
        const auto target = columns() + count;
        return pumpUntil ([this, target] { return columns() >= target; }, 60000);
    }

    int columns() { return spy->withLock ([this] { return spy->columnsAdvanced; }); }

    juce::Image capture()
    {
        // Two more frames, so the overlay has been repainted for the current state.
        waitForFrames (3);
        spy->backBufferWanted.store (true);

        if (! pumpUntil ([this] { return ! spy->backBufferWanted.load(); }))
            return {};

        return spy->withLock ([this] { return spy->backBuffer; });
    }

    std::shared_ptr<RingBuffer<float>> ring = makeRing();
    std::unique_ptr<SpyRenderer> spy;
    DesktopHost host;
    std::unique_ptr<OpenGLVisualizerComponent> display;
};

inline void expectProgramBuilt (ShownDisplay& shown)
{
    const auto state = shown.spy->withLock ([&] { return shown.spy->lastState; });
    EXPECT_TRUE (state.hasProgram) << "shader program did not compile or link on GL " << shown.spy->glVersion;
    EXPECT_TRUE (state.hasUniforms);
    EXPECT_NE (state.lineTexture, 0u);
    EXPECT_NE (state.glowTexture, 0u);
    EXPECT_NE (state.vertexBuffer, 0u);
    EXPECT_GE (state.aPosLocation, 0);
}

inline juce::Colour expectedGrey (int row, int height)
{
    const auto y = 1.0f - ((float) row + 0.5f) * 2.0f / (float) height;
    const auto t = (y + 1.0f) * 0.5f;
    const auto mixChannel = [t] (float end, float start) { return (juce::uint8) juce::roundToInt (end + (start - end) * t); };
    return juce::Colour (mixChannel (155, 226), mixChannel (155, 226), mixChannel (155, 221));
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

inline std::string describe (juce::Colour c)
{
    return "(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", " + std::to_string (c.getBlue()) + ")";
}

inline int brightness (juce::Colour c)
{
    return juce::jmax (c.getRed(), c.getGreen(), c.getBlue());
}

// The centre of the lit rows in a column (weighted by brightness), within rows [from, to).
inline double litCentre (const juce::Image& image, int x, int from, int to)
{
    double sum = 0.0, weighted = 0.0;

    for (int y = from; y < to; ++y)
    {
        const auto b = (double) brightness (image.getPixelAt (x, y));
        sum += b;
        weighted += b * ((double) y + 0.5);
    }

    return sum > 0.0 ? weighted / sum : -1.0;
}

inline int countLitRows (const juce::Image& image, int x, int from, int to, int minimum)
{
    int count = 0;

    for (int y = from; y < to; ++y)
        if (brightness (image.getPixelAt (x, y)) > minimum)
            ++count;

    return count;
}

// The rows that hold near-white overlay ink within columns [x0, x1).
inline juce::Range<int> inkRows (const juce::Image& image, int x0, int x1, int fromRow, int toRow)
{
    int first = -1, last = -1;

    for (int y = fromRow; y < toRow; ++y)
        for (int x = x0; x < x1; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200)
            {
                if (first < 0)
                    first = y;

                last = y;
                break;
            }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}

// Where drawText puts the ink of a text justified top-left in a box whose top is at y = 0.
inline juce::Range<int> expectedInkRows (const juce::String& text, float fontHeight)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MBF_Origin_ttf, (size_t) BinaryData::MBF_Origin_ttfSize);
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (juce::Font (juce::FontOptions (typeface).withHeight (fontHeight)), text, 0.0f, 0.0f, 1000.0f, true);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), 0.0f, 0.0f, 1000.0f, 10.0f, juce::Justification::topLeft);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    return { (int) std::floor (bounds.getY()), (int) std::ceil (bounds.getBottom()) };
}


/** Writes a picture as a PNG, replacing the file. */
inline void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::PNGImageFormat png;

    if (auto stream = file.createOutputStream())
        png.writeImageToStream (image, *stream);
}

//==============================================================================
// X11 last: its macros (None, Bool, Status ...) must not reach the code above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

/** A host installs its own X error handler; without a window manager the framework's window set-up
    asks for a property atom that does not exist, which the default handler would turn into an exit. */
inline void ignoreXErrors()
{
    XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
}

/** Reads back what the X server shows in a screen area (composited GL frames included). */
inline juce::Image captureScreenArea (juce::Rectangle<int> area)
{
    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    auto* xDisplay = XOpenDisplay (nullptr);

    if (xDisplay == nullptr)
        return {};

    auto* image = XGetImage (xDisplay, DefaultRootWindow (xDisplay), area.getX(), area.getY(),
                             (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image != nullptr)
    {
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                result.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                       (juce::uint8) ((pixel >> 8) & 0xff),
                                                       (juce::uint8) (pixel & 0xff)));
            }
        }

        XDestroyImage (image);
    }

    XCloseDisplay (xDisplay);
    return result;
}

inline juce::Image captureComponent (juce::Component& c)
{
    return captureScreenArea (c.getScreenBounds());
}

