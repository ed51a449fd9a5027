/*
 * Tests the OpenGL envelope display at three levels. Without any GL context, DisplayAccess reaches
 * into the component to drive one frame's consumption of the sample ring, the building of fill,
 * outline and quad vertices, and the threshold overlay's text and row. With ShownDisplay, the
 * display is shown on the desktop with a real context. A spy counts context creations, closings
 * and frames, and can run a callback after each frame. Through it, tests read the vertex buffer
 * back, check hiding, showing and destruction, and compare captured pixels with colours, rows and
 * reference PNGs. A build whose fragment shader does not compile replaces all of this with one
 * test that the display stays black under its overlay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "helpers/DisplayTestSupport.h"

namespace
{
#if ! QUORVANE_BROKEN_SHADER_BUILD
using Vertex = DisplayAccess::Vertex;

//==============================================================================
// Column logic: one frame's consumption of the ring, driven without a GL context.
struct ColumnCase
{
    const char* name;
    // Runs before the frame under test to put samples in the ring or set the display's state; it
    // may consume a frame of its own, as the first and the wrap cases do.
    std::function<void (OpenGLVisualizerComponent&, std::shared_ptr<RingBuffer<float>>&)> arrange;
    // False leaves the display without a ring, so the frame has nothing to read.
    bool setRing;
    int indexBefore;         // historyWriteIndex before the frame under test
    int expectedIndex;       // after it
    // Expected peak magnitudes of the two columns the frame adds: A at indexBefore and B at the
    // next index modulo 512.
    float expectedA, expectedB;
    // The ring position the frame has read up to.
    float expectedReadPosition;
};

TEST (OpenGLVisualizerColumns, EachFrameWithNewSamplesAddsTheTwoHalvesPeaks)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    const ColumnCase cases[] {
        { "no new samples",
          [] (auto& d, auto& ring)
          {
              write (*ring, { 0.5f, 0.5f });
              DisplayAccess::consumeRingBuffer (d); // columns 0 and 1, read position 2
          },
          true, 2, 2, 0.0f, 0.0f, 2.0f },
        { "n = 1", [] (auto&, auto& ring) { write (*ring, { -0.7f }); }, true, 0, 2, 0.7f, 0.0f, 1.0f },
        { "n = 3: A is sample 0, B samples 1 and 2",
          [] (auto&, auto& ring) { write (*ring, { -0.5f, 0.25f, -0.75f }); }, true, 0, 2, 0.5f, 0.75f, 3.0f },
        { "n = 512: A is samples 0..255, B 256..511",
          [] (auto&, auto& ring)
          {
              // Sample 255 is the last of the first half of 512 and 256 the first of the second,
              // so each half's peak comes from a sample right at the boundary.
              auto s = filled (512, 0.1f);
              s[255] = -0.9f;
              s[256] = 0.6f;
              write (*ring, s);
          },
          true, 0, 2, 0.9f, 0.6f, 512.0f },
        { "a NaN never replaces the maximum",
          [nan] (auto&, auto& ring) { write (*ring, { nan, 0.25f, nan, 0.5f }); }, true, 0, 2, 0.25f, 0.5f, 4.0f },
        { "wrapped write position: the read wraps at the ring's end",
          [] (auto& d, auto& ring)
          {
              // 8100 samples plus one frame leave the read position at 8100 of the 8192-sample
              // ring. The next 200 samples wrap after 92, so the read ends at 8300 - 8192 = 108.
              write (*ring, filled (8100, 0.0f));
              DisplayAccess::consumeRingBuffer (d); // read position 8100, index 2
              auto s = filled (200, 0.1f);
              s[95] = 0.9f;  // slot 3, after the wrap, first half
              s[150] = -0.4f; // second half
              write (*ring, s);
          },
          true, 2, 4, 0.9f, 0.4f, 108.0f },
        { "history index 511: A goes to column 511, B to column 0",
          [] (auto& d, auto& ring)
          {
              // The index is set directly so that A lands in the last column and B wraps to column
              // 0, taking the index from 511 to 1.
              DisplayAccess::historyWriteIndex (d) = 511;
              write (*ring, { 0.3f, -0.6f });
          },
          true, 511, 1, 0.3f, 0.6f, 2.0f },
        { "a sample of magnitude 2.5 is kept as it is", [] (auto&, auto& ring) { write (*ring, { -2.5f, 2.5f }); },
          true, 0, 2, 2.5f, 2.5f, 2.0f },
        { "bypass shown: samples are read and give zero columns",
          [] (auto& d, auto& ring)
          {
              // bypassShown is the state a frame has already taken over. With it set, the samples
              // are still consumed, so the read position reaches 3, but both new columns are 0.
              DisplayAccess::bypassShown (d) = true;
              write (*ring, { 0.9f, 0.9f, 0.9f });
          },
          true, 0, 2, 0.0f, 0.0f, 3.0f },
        { "no ring set: no columns, read position kept", [] (auto&, auto&) {}, false, 0, 0, 0.0f, 0.0f, 0.0f },
        { "first frame reads from ring index 0 up to the write position",
          [] (auto&, auto& ring)
          {
              // 3000 samples are all read in one frame: A covers samples 0..1499 and B covers
              // 1500..2999.
              auto s = filled (3000, 0.05f);
              s[0] = -0.95f;   // ring index 0, the oldest sample
              s[2999] = 0.35f; // newest
              write (*ring, s);
          },
          true, 0, 2, 0.95f, 0.35f, 3000.0f },
        { "a backlog of nearly a whole ring: only its newest three quarters are read",
          [] (auto&, auto& ring)
          {
              // 8000 is over the limit, so the newest 6144 start at 8000 - 6144 = 1856 and split
              // at 1856 + 3072 = 4928; sample 3000 falls into A and 7999 into B.
              auto s = filled (8000, 0.1f);
              s[100] = 0.99f; // older than the newest 6144 samples: not read
              s[3000] = 0.5f; // first half of the newest 6144 samples (1856..4927)
              s[7999] = 0.7f;
              write (*ring, s);
          },
          true, 0, 2, 0.5f, 0.7f, 8000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A fresh display for each case, never shown, so there is no context and the frame logic
        // runs on this thread.
        OpenGLVisualizerComponent display;
        auto ring = makeRing();

        if (c.setRing)
            display.setRingBuffer (ring);

        auto& readBuffer = DisplayAccess::readBuffer (display);
        c.arrange (display, ring);
        ASSERT_EQ (DisplayAccess::historyWriteIndex (display), c.indexBefore);

        const auto before = DisplayAccess::peakMax (display);
        // A marker in the read buffer: without a ring, the frame must clear it to 0, which the
        // last check tests.
        readBuffer.setSample (0, 0, 123.0f);

        DisplayAccess::consumeRingBuffer (display);

        const auto& maxima = DisplayAccess::peakMax (display);
        const auto& minima = DisplayAccess::peakMin (display);
        EXPECT_EQ (DisplayAccess::historyWriteIndex (display), c.expectedIndex);
        EXPECT_EQ (DisplayAccess::lastReadPosition (display), c.expectedReadPosition);

        // A moved index means two columns were written; otherwise the whole history must equal its
        // copy from before the frame.
        if (c.expectedIndex != c.indexBefore)
        {
            const auto a = (size_t) c.indexBefore;
            const auto b = (size_t) ((c.indexBefore + 1) % 512);
            EXPECT_FLOAT_EQ (maxima[a], c.expectedA);
            EXPECT_FLOAT_EQ (maxima[b], c.expectedB);
            EXPECT_FLOAT_EQ (minima[a], -c.expectedA);
            EXPECT_FLOAT_EQ (minima[b], -c.expectedB);
        }
        else
        {
            EXPECT_EQ (maxima, before) << "the history must stay as it was";
        }

        // Each column is symmetric, untouched ones included: every minimum is the negated maximum.
        for (size_t i = 0; i < 512; ++i)
            ASSERT_EQ (minima[i], -maxima[i]) << "column " << i;

        if (! c.setRing)
        {
            EXPECT_EQ (readBuffer.getSample (0, 0), 0.0f) << "without a ring the read buffer is cleared";
        }
    }
}

TEST (OpenGLVisualizerColumns, SetRingBufferKeepsTheRingWhenGivenNoneAndSettersStoreUnclamped)
{
    OpenGLVisualizerComponent display;
    auto ring = makeRing();

    display.setRingBuffer (ring);
    // Passing null keeps the ring set before, rather than removing it.
    display.setRingBuffer (nullptr);
    EXPECT_EQ (DisplayAccess::ring (display), ring);

    // Values outside 0..1, such as -0.5 and 3.0, are stored as given.
    for (const auto value : { -0.5f, 0.0f, 0.5f, 1.0f, 3.0f })
    {
        display.setThreshold (value);
        EXPECT_EQ (DisplayAccess::threshold (display), value);
    }

    // Hover true twice still gives 1, so the setter stores a level and does not toggle or add up.
    const std::pair<bool, float> hovers[] { { true, 1.0f }, { true, 1.0f }, { false, 0.0f } };

    for (const auto& [hovered, expected] : hovers)
    {
        display.setHoverAmount (hovered);
        EXPECT_EQ (DisplayAccess::hoverAmount (display), expected) << "setHoverAmount (" << hovered << ")";
    }

    // setBypassed only records a request; the shown state changes on the next frame, as the column
    // test's bypass case relies on.
    display.setBypassed (true);
    EXPECT_TRUE (DisplayAccess::bypassRequested (display));
    EXPECT_FALSE (DisplayAccess::bypassShown (display)) << "only a frame takes the bypass state over";
}

//==============================================================================
TEST (OpenGLVisualizerVertices, ColumnsRunLeftToRightWithFillZigzagOutlineLoopAndQuadLast)
{
    OpenGLVisualizerComponent display;
    auto& maxima = DisplayAccess::peakMax (display);
    auto& minima = DisplayAccess::peakMin (display);

    // Each maximum is its column's index / 1024, so every column differs and its place in the
    // vertices can be traced.
    for (size_t j = 0; j < 512; ++j)
    {
        maxima[j] = (float) j / 1024.0f;
        minima[j] = -maxima[j];
    }

    maxima[4] = 2.5f; // the newest column, drawn at the clamp
    minima[4] = -2.5f;
    // With the write index at 5, column 5 is the oldest and is drawn leftmost; column 4 is the
    // newest and rightmost.
    DisplayAccess::historyWriteIndex (display) = 5;

    DisplayAccess::buildVertices (display);

    const auto& fill = DisplayAccess::fillVertices (display);
    const auto& outline = DisplayAccess::outlineVertices (display);
    ASSERT_EQ (fill.size(), 1024u);
    ASSERT_EQ (outline.size(), 1024u);

    for (int i = 0; i < 512; ++i)
    {
        SCOPED_TRACE ("display column " + std::to_string (i));
        // Screen column i draws history column (5 + i) mod 512. Its x steps by 2/512 from -1, and
        // its height is 0.8 times the magnitude clamped to 1.
        const auto j = (size_t) ((5 + i) % 512);
        const auto x = -1.0f + (float) i / 256.0f;
        const auto top = 0.8f * juce::jlimit (-1.0f, 1.0f, maxima[j]);

        // Fill vertices zigzag top then bottom for each column. The outline runs left to right
        // along the tops and back right to left along the bottoms, so vertex 1023 - i is column
        // i's bottom.
        EXPECT_EQ (fill[(size_t) (2 * i)].x, x);
        EXPECT_FLOAT_EQ (fill[(size_t) (2 * i)].y, top);
        EXPECT_EQ (fill[(size_t) (2 * i + 1)].x, x);
        EXPECT_FLOAT_EQ (fill[(size_t) (2 * i + 1)].y, -top);
        EXPECT_EQ (outline[(size_t) i].x, x);
        EXPECT_FLOAT_EQ (outline[(size_t) i].y, top);
        EXPECT_EQ (outline[(size_t) (1023 - i)].x, x);
        EXPECT_FLOAT_EQ (outline[(size_t) (1023 - i)].y, -top);
    }

    EXPECT_EQ (fill.front().x, -1.0f);
    // The last column's x is -1 + 511/256 = 0.99609375, exact in float.
    EXPECT_EQ (fill[1022].x, 0.99609375f);
    EXPECT_EQ (fill[1022].y, 0.8f) << "a magnitude of 2.5 is drawn at the clamp";
    EXPECT_EQ (fill[1023].y, -0.8f);
    EXPECT_EQ (outline[511].y, 0.8f);
    EXPECT_EQ (outline[512].y, -0.8f);

    // The upload holds fill (1024), then outline (1024), then the 4 quad vertices, 2052 in all;
    // 16416 bytes = 2052 x 8, so each vertex is two floats.
    DisplayAccess::UploadVertices upload;
    DisplayAccess::assembleUploadVertices (display, upload);
    ASSERT_EQ (sizeof (upload), 16416u);

    for (size_t v = 0; v < 1024; ++v)
    {
        ASSERT_EQ (upload[v].y, fill[v].y) << "fill vertex " << v;
        ASSERT_EQ (upload[1024 + v].y, outline[v].y) << "outline vertex " << v;
    }

    // Corners bottom-left, bottom-right, top-left, top-right, covering all of clip space from -1
    // to 1.
    const float quad[4][2] { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };

    for (size_t q = 0; q < 4; ++q)
    {
        EXPECT_EQ (upload[2048 + q].x, quad[q][0]) << "quad vertex " << q;
        EXPECT_EQ (upload[2048 + q].y, quad[q][1]) << "quad vertex " << q;
    }
}

TEST (OpenGLVisualizerVertices, AFreshDisplayDrawsAFlatLineAtTheCentre)
{
    OpenGLVisualizerComponent display;
    // A fresh history is all zeros, so every vertex lies on y = 0.
    DisplayAccess::buildVertices (display);

    for (const auto& v : DisplayAccess::fillVertices (display))
        ASSERT_EQ (v.y, 0.0f);

    for (const auto& v : DisplayAccess::outlineVertices (display))
        ASSERT_EQ (v.y, 0.0f);
}

//==============================================================================
TEST (OpenGLVisualizerOverlay, ThresholdTextAndRowFollowTheThreshold)
{
    struct Case
    {
        float threshold;
        const char* text;
        int row;
    };

    // The text is 20 log10 of the threshold: 0.5 gives -6.0, 2.0 gives +6.0, and 0.00001, zero and
    // negatives give -INF. The row is the line at 195 - 156 x threshold minus 32.5, halves to
    // even, unclamped: 0.5 gives 84.5 to 84, 2.0 gives -149.5 to -150.
    const Case cases[] {
        { 1.0f, "0.00 dB", 6 },
        { 0.5f, "-6.0 dB", 84 },
        { 0.0f, "-INF dB", 162 },
        { -0.25f, "-INF dB", 202 }, // 201.5: halves go to the even neighbour
        { 0.00001f, "-INF dB", 162 },
        { 2.0f, "+6.0 dB", -150 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (DisplayAccess::thresholdText (c.threshold), juce::String (c.text)) << "threshold " << c.threshold;
        EXPECT_EQ (DisplayAccess::thresholdTextY (c.threshold, 390), c.row) << "threshold " << c.threshold;
    }
}

//==============================================================================
TEST (OpenGLVisualizerContext, ShownOnTheDesktopItBuildsItsProgramTexturesAndBufferAndFramesAdvance)
{
    // Once on the framework's default context and once asking for a 3.2 core profile; the spy
    // reports which profile was made.
    for (const auto core : { false, true })
    {
        SCOPED_TRACE (core ? "3.2 core profile" : "the framework's default context");
        ShownDisplay shown (core);
        shown.show();

        EXPECT_EQ (shown.spy->contextsCreated.load(), 1);
        EXPECT_TRUE (shown.spy->withLock ([&] { return shown.spy->coreProfile; }) == core)
            << "GL " << shown.spy->glVersion;
        expectProgramBuilt (shown);

        {
            // While the writer exists, the history must gain 40 columns, showing that frames
            // consume the ring.
            SineWriter writer (*shown.ring, 0.5f);
            EXPECT_TRUE (shown.waitForColumns (40)) << "the history does not advance";
        }

        // The vertex buffer holds this frame's vertices, with the full-screen quad last.
        std::vector<Vertex> uploaded (2052);
        std::vector<Vertex> expectedEnvelope;
        std::atomic<bool> readBack { false };

        shown.spy->withLock ([&]
        {
            // Runs after a frame, where the context is current, so the buffer can be read with GL
            // calls. The flag keeps it to one read and hands the result to this thread.
            shown.spy->afterFrame = [&]
            {
                if (readBack.load())
                    return;

                using namespace juce::gl;
                const auto id = DisplayAccess::glState (*shown.display).vertexBuffer;
                glBindBuffer (GL_ARRAY_BUFFER, id);
                glGetBufferSubData (GL_ARRAY_BUFFER, 0, 16416, uploaded.data());
                glBindBuffer (GL_ARRAY_BUFFER, 0);
                // Copied in the same callback as the read-back, so both come from the same frame.
                expectedEnvelope = DisplayAccess::fillVertices (*shown.display);
                const auto& outline = DisplayAccess::outlineVertices (*shown.display);
                expectedEnvelope.insert (expectedEnvelope.end(), outline.begin(), outline.end());
                readBack.store (true);
            };
            // withLock returns its lambda's result; 0 only fills that role.
            return 0;
        });

        ASSERT_TRUE (pumpUntil ([&] { return readBack.load(); }));
        // Cleared under the lock before the loop's locals that the callback captures go out of
        // scope.
        shown.spy->withLock ([&] { shown.spy->afterFrame = nullptr; return 0; });

        for (size_t v = 0; v < 2048; ++v)
        {
            ASSERT_EQ (uploaded[v].x, expectedEnvelope[v].x) << "vertex " << v;
            ASSERT_EQ (uploaded[v].y, expectedEnvelope[v].y) << "vertex " << v;
        }

        const float quad[4][2] { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };

        for (size_t q = 0; q < 4; ++q)
        {
            EXPECT_EQ (uploaded[2048 + q].x, quad[q][0]);
            EXPECT_EQ (uploaded[2048 + q].y, quad[q][1]);
        }
    }
}

TEST (OpenGLVisualizerContext, HiddenAndShownAgainItClearsTheHistoryAndReadsFromRingIndexZero)
{
    ShownDisplay shown;
    shown.show();

    {
        SineWriter writer (*shown.ring, 0.5f);
        ASSERT_TRUE (shown.waitForColumns (20));
    }

    // The writer stops after a whole number of its 256-sample blocks, which may end at ring
    // index 0: a few more samples leave the read position clear of 0 before hiding.
    write (*shown.ring, filled (100, 0.5f));
    shown.waitForFrames (3);
    // A read position of 0 here would make the fill below a full ring rather than none.
    ASSERT_GT (shown.spy->withLock ([&] { return shown.spy->lastReadPosition; }), 0.0f);

    // Hiding must release the GL resources while the ring itself stays.
    shown.display->setVisible (false);
    pumpFor (100);
    EXPECT_EQ (shown.spy->closings.load(), 1) << "hiding releases the GL resources";
    EXPECT_FALSE (DisplayAccess::glInitialised (*shown.display));

    // Samples written while hidden, from ring index 0 on, with its largest value at index 0.
    const auto written = DisplayAccess::lastReadPosition (*shown.display);
    // Fills from the last read position up to the ring's end at 8192, so the next write starts at
    // index 0; a read position of 300, for example, gives 7892 zeros.
    write (*shown.ring, filled ((size_t) (8192 - (int) written), 0.0f)); // up to ring index 0
    auto s = filled (1000, 0.05f);
    s[0] = 0.9f;
    write (*shown.ring, s);
    // Write position 1000 shows that the block began at ring index 0.
    ASSERT_EQ (shown.ring->loadWriteState().position, 1000);

    // The first frame after showing again reads ring indices 0..999 into two fresh columns.
    std::atomic<int> seen { 0 };
    float firstA = -1.0f, firstB = -1.0f, otherColumns = -1.0f;
    int indexAfter = -1;
    float readPositionAfter = -1.0f;

    shown.spy->withLock ([&]
    {
        shown.spy->afterFrame = [&]
        {
            // Only the first frame after showing is recorded: fetch_add returns 0 just once.
            if (seen.fetch_add (1) != 0)
                return;

            auto& maxima = DisplayAccess::peakMax (*shown.display);
            firstA = maxima[0];
            firstB = maxima[1];
            // The largest of columns 2..511 must be 0, so no history survives hiding.
            otherColumns = *std::max_element (maxima.begin() + 2, maxima.end());
            indexAfter = DisplayAccess::historyWriteIndex (*shown.display);
            readPositionAfter = DisplayAccess::lastReadPosition (*shown.display);
        };
        return 0;
    });

    shown.display->setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return seen.load() > 0; }));
    shown.spy->withLock ([&] { shown.spy->afterFrame = nullptr; return 0; });

    // Showing again makes a second context.
    EXPECT_EQ (shown.spy->contextsCreated.load(), 2);
    EXPECT_FLOAT_EQ (firstA, 0.9f) << "ring index 0 must be read";
    EXPECT_FLOAT_EQ (firstB, 0.05f);
    EXPECT_EQ (otherColumns, 0.0f) << "the history must start empty";
    EXPECT_EQ (indexAfter, 2);
    EXPECT_EQ (readPositionAfter, 1000.0f);
    expectProgramBuilt (shown);
}

TEST (OpenGLVisualizerContext, SetVisibleOnAShowingDisplayKeepsItsHistoryAndResources)
{
    ShownDisplay shown;
    shown.show();

    {
        SineWriter writer (*shown.ring, 0.5f);
        ASSERT_TRUE (shown.waitForColumns (20));
    }

    shown.waitForFrames (3);
    const auto columnsBefore = shown.columns();
    const auto indexBefore = shown.spy->withLock ([&] { return shown.spy->lastIndex; });

    // Shown again while already shown: the request is served by a later frame, and the wait ends
    // once that frame has taken it.
    shown.display->setVisible (true);
    EXPECT_TRUE (DisplayAccess::reinitRequested (*shown.display)) << "the message thread's context is not active";
    ASSERT_TRUE (pumpUntil ([&] { return ! DisplayAccess::reinitRequested (*shown.display); }));
    shown.waitForFrames (3);

    // No new context, no closing, and the same columns and index: the history and resources are
    // kept. The writer has stopped, so no new samples could change them.
    EXPECT_EQ (shown.spy->contextsCreated.load(), 1);
    EXPECT_EQ (shown.spy->closings.load(), 0);
    EXPECT_EQ (shown.columns(), columnsBefore);
    EXPECT_EQ (shown.spy->withLock ([&] { return shown.spy->lastIndex; }), indexBefore);
    expectProgramBuilt (shown);
}

TEST (OpenGLVisualizerContext, DestroyingAShowingDisplayClosesItsContextOnceWithNoFrameAfter)
{
    ShownDisplay shown;
    shown.show();
    SineWriter writer (*shown.ring, 0.5f);
    shown.waitForFrames (5);

    // Destruction closes the context before reset returns, so the count is 1 at once. It must stay
    // 1 with no frame after it, although the writer still writes to the ring.
    shown.display.reset();

    EXPECT_EQ (shown.spy->closings.load(), 1);
    pumpFor (200);
    EXPECT_EQ (shown.spy->closings.load(), 1);
    EXPECT_EQ (shown.spy->framesAfterClosing.load(), 0);
}

TEST (OpenGLVisualizerContext, ADisplayNeverShownMakesNoGLResourcesAndNeverReadsTheRing)
{
    ShownDisplay shown;
    // Samples are written but the display is never shown: no context, no frame and no read may
    // follow.
    write (*shown.ring, filled (100, 0.5f));
    pumpFor (200);

    EXPECT_EQ (shown.spy->contextsCreated.load(), 0);
    EXPECT_EQ (shown.spy->frames.load(), 0);
    EXPECT_FALSE (DisplayAccess::glInitialised (*shown.display));
    EXPECT_EQ (DisplayAccess::lastReadPosition (*shown.display), 0.0f);
}

//==============================================================================
// Pixels read back from the rendered frame, with the overlay composited.
TEST (OpenGLVisualizerPixels, EnvelopeBeyondTheThresholdIsOrangeAndTheRestFollowsTheGreyGradient)
{
    ShownDisplay shown;
    shown.display->setThreshold (0.5f);
    shown.show();

    // Full scale, so the envelope reaches clip y 0.8, and the threshold 0.5 lies at clip y 0.4.
    SineWriter writer (*shown.ring, 1.0f);
    ASSERT_TRUE (shown.waitForColumns (600)) << "the history did not fill";

    const auto image = shown.capture();
    ASSERT_TRUE (image.isValid());
    const auto h = 390;
    const juce::Colour orange (231, 156, 6);

    // Envelope from clip y -0.8 to 0.8 (rows 39 to 351); the threshold level at clip y 0.4 (rows 117 and 273).
    for (const auto x : { 300, 600, 900 })
    {
        // Sampled rows keep clear of the edges at rows 39, 117, 273 and 351, so anti-aliased
        // boundaries are not tested.
        for (int y = 48; y < 110; y += 6)
            EXPECT_TRUE (near (image.getPixelAt (x, y), orange, 3)) << "upper orange at " << x << ", " << y << ": " << describe (image.getPixelAt (x, y));

        for (int y = 282; y < 344; y += 6)
            EXPECT_TRUE (near (image.getPixelAt (x, y), orange, 3)) << "lower orange at " << x << ", " << y << ": " << describe (image.getPixelAt (x, y));

        for (int y = 124; y < 268; y += 6)
            EXPECT_TRUE (near (image.getPixelAt (x, y), expectedGrey (y, h), 3))
                << "grey at " << x << ", " << y << ": " << describe (image.getPixelAt (x, y)) << " expected " << describe (expectedGrey (y, h));

        // Rows above and below the envelope must stay black.
        for (const auto y : { 10, 25, 365, 380 })
            EXPECT_TRUE (near (image.getPixelAt (x, y), juce::Colours::black, 2)) << "outside the envelope at " << x << ", " << y;
    }
}

TEST (OpenGLVisualizerPixels, TheEnvelopeScrollsWithTheSignalLevelColumnByColumn)
{
    ShownDisplay shown;
    shown.display->setThreshold (0.7f);
    shown.display->setHoverAmount (true);
    shown.show();

    // Loud (beyond the threshold) and quiet stretches in turn.
    SineWriter writer (*shown.ring, 0.95f, 0.4f);
    ASSERT_TRUE (shown.waitForColumns (600)) << "the history did not fill";
    const auto image = shown.capture();
    ASSERT_TRUE (image.isValid());

    // Upper envelope edge per column: loud columns reach row 0.5 H - 0.4 H x 0.95 (about 47),
    // quiet ones 0.5 H - 0.4 H x 0.4 (about 133); the loud ones are orange at their top.
    int loud = 0, quiet = 0;

    // Row 60 lies between the loud top near 47 and the quiet top near 133. Orange there marks a
    // loud column; black there with grey at row 150 marks a quiet one; other columns count as
    // neither.
    for (int x = 2; x < 1196; x += 4)
    {
        if (near (image.getPixelAt (x, 60), juce::Colour (231, 156, 6), 3))
            ++loud;
        else if (near (image.getPixelAt (x, 60), juce::Colours::black, 2) && near (image.getPixelAt (x, 150), expectedGrey (150, 390), 3))
            ++quiet;
    }

    EXPECT_GT (loud, 40) << "loud columns";
    EXPECT_GT (quiet, 40) << "quiet columns";

    // The picture of the display drawing this test signal, for the documentation.
    writePng (image, juce::File::getCurrentWorkingDirectory().getChildFile ("display.png"));
}

TEST (OpenGLVisualizerPixels, ThresholdLineSitsAtItsRowAndHoverWidensItsLitBand)
{
    auto lineImage = juce::ImageCache::getFromMemory (BinaryData::Threshold_Line_orange_png, BinaryData::Threshold_Line_orange_pngSize);
    ASSERT_TRUE (lineImage.isValid());
    // Looks 5 % of the width in from the texture's right end at half height, where the display's
    // column 1199 samples the line; a dark texture there would make the checks meaningless.
    ASSERT_GT (brightness (lineImage.getPixelAt (lineImage.getWidth() - 1 - lineImage.getWidth() / 20, lineImage.getHeight() / 2)), 16)
        << "the line texture is black where the test looks at the line";

    ShownDisplay shown;
    shown.show();

    // The rightmost column of pixels has no envelope: only the line is drawn there.
    const auto x = 1199;

    shown.display->setThreshold (1.0f);
    const auto atOne = shown.capture();
    // At 1.0 the line's lit centre is row 39, at 0 it is row 195, each searched within a window
    // around its row.
    EXPECT_NEAR (litCentre (atOne, x, 20, 60), 39.0, 0.6) << "10 % of 390";

    shown.display->setThreshold (0.0f);
    const auto atZero = shown.capture();
    EXPECT_NEAR (litCentre (atZero, x, 176, 214), 195.0, 0.6) << "50 % of 390";

    shown.display->setThreshold (1.0f);
    const auto plain = shown.capture();
    shown.display->setHoverAmount (true);
    const auto hovered = shown.capture();

    // Lit rows are counted over rows 0..80 with the same limit for both captures. Hover must light
    // at least 4 more rows while the centre stays within a row of 39.
    const auto plainRows = countLitRows (plain, x, 0, 80, 10);
    const auto hoveredRows = countLitRows (hovered, x, 0, 80, 10);
    EXPECT_GE (plainRows, 3);
    EXPECT_GE (hoveredRows, plainRows + 4) << "plain " << plainRows << " rows, hovered " << hoveredRows;
    EXPECT_NEAR (litCentre (hovered, x, 0, 80), 39.0, 1.0);
}

TEST (OpenGLVisualizerPixels, OverlayTextSitsAboveTheLineAtItsRows)
{
    ShownDisplay shown;
    shown.show();

    for (const auto& [thresholdValue, row] : { std::pair<float, int> { 1.0f, 6 }, std::pair<float, int> { 0.0f, 162 } })
    {
        SCOPED_TRACE ("threshold " + std::to_string (thresholdValue));
        shown.display->setThreshold (thresholdValue);
        const auto image = shown.capture();

        // Ink rows each string should have at 24 px, as offsets from the text's top; the rendered
        // ink must sit at row plus those offsets, within 1.
        const auto dbInk = expectedInkRows (DisplayAccess::thresholdText (thresholdValue), 24.0f);
        const auto wordInk = expectedInkRows ("threshold", 24.0f);

        // Only rows above the line, which lies 0.05 H + 13 below the text's top (the ink may reach it).
        const auto dbRows = inkRows (image, 1100, 1200, 0, row + 30);
        const auto wordRows = inkRows (image, 30, 180, 0, row + 30);

        EXPECT_NEAR (dbRows.getStart(), row + dbInk.getStart(), 1) << "dB text";
        EXPECT_NEAR (dbRows.getEnd(), row + dbInk.getEnd(), 1) << "dB text";
        EXPECT_NEAR (wordRows.getStart(), row + wordInk.getStart(), 1) << "\"threshold\"";
        EXPECT_NEAR (wordRows.getEnd(), row + wordInk.getEnd(), 1) << "\"threshold\"";
    }
}

TEST (OpenGLVisualizerPixels, BypassDimsTheDrawingToThirtyPercentUnderTheVeilAndSaysBypassed)
{
    ShownDisplay shown;
    shown.display->setThreshold (0.5f);
    shown.show();

    {
        SineWriter writer (*shown.ring, 1.0f);
        ASSERT_TRUE (shown.waitForColumns (600));
    }

    const auto normal = shown.capture();
    shown.display->setBypassed (true);
    const auto bypassed = shown.capture();

    // Fill at opacity 0.3 over black, then the black veil at alpha 0.8.
    for (const auto& [x, y] : { std::pair { 300, 80 }, std::pair { 900, 80 }, std::pair { 300, 200 }, std::pair { 900, 300 } })
    {
        const auto before = normal.getPixelAt (x, y);
        const auto after = bypassed.getPixelAt (x, y);
        // Expected channel = channel x 0.3 x (1 - 0.8); 200, for example, becomes 12.
        const auto dim = [] (juce::uint8 c) { return (juce::uint8) juce::roundToInt ((float) c * 0.3f * 0.2f); };
        EXPECT_TRUE (near (after, juce::Colour (dim (before.getRed()), dim (before.getGreen()), dim (before.getBlue())), 3))
            << x << ", " << y << ": " << describe (before) << " became " << describe (after);
    }

    // "bypassed" in the middle; no dB text and no "threshold".
    const auto word = inkRows (bypassed, 400, 800, 0, 390);
    const auto expected = expectedInkRows ("bypassed", 40.0f);
    ASSERT_FALSE (word.isEmpty()) << "no \"bypassed\"";
    // The word's ink centre must lie within 3 rows plus half its expected ink height of row 195,
    // the display's middle.
    EXPECT_NEAR ((word.getStart() + word.getEnd()) / 2.0, 195.0, 3.0 + expected.getLength() / 2.0);
    // The left and right regions, where the word threshold and the dB text would be, show no ink.
    EXPECT_TRUE (inkRows (bypassed, 0, 300, 0, 390).isEmpty());
    EXPECT_TRUE (inkRows (bypassed, 1000, 1200, 0, 390).isEmpty());
}

//==============================================================================
// Reference pictures: the display alone, drawn on the real context from a fixed history and read back
// from its back buffer, against the PNGs in tests/pictures. QUORVANE_REWRITE_PICTURES=1 makes the test
// write what it renders there instead (README, Tests).
struct PictureCase
{
    const char* name; // the reference's file name, without ".png"
    bool crossing;    // the signal that crosses the threshold, else the one that stays under it
    bool hovered, bypassed;
    float scale;      // the display's transform, as the editor scales its content
};

// A column's peak in 64ths of full scale (exact in float, so the vertices are the same on every
// processor): bursts that fall from their peak over 96 columns. At threshold 0.5 (32) the loud
// signal crosses the threshold in every burst and the quiet one stays under it.
int columnLevel (int column, bool crossing)
{
    // column % 96 is the place in a burst; fall runs 95 down to 0. The crossing signal falls from
    // 64 (1.0) to 12, the other from 28 to 6, always under 32.
    const auto fall = 95 - column % 96;
    return crossing ? 12 + 52 * fall / 95 : 6 + 22 * fall / 95;
}

// One frame's samples: each half peaks at the level of one of the two columns the frame adds.
std::vector<float> frameBlock (int firstColumn, bool crossing)
{
    // 64 samples: the first 32 feed column firstColumn, the rest firstColumn + 1. Even samples
    // carry the level and odd ones half of it negated, so each half's peak magnitude is exactly
    // the level.
    std::vector<float> samples (64);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto level = (float) columnLevel (firstColumn + (i < 32 ? 0 : 1), crossing) / 64.0f;
        samples[i] = i % 2 == 0 ? level : -0.5f * level;
    }

    return samples;
}

// One block after each frame, so that each frame turns exactly one block into two columns, until the
// 512 columns hold the whole signal; then no sample arrives and every frame draws the same picture.
bool fillHistory (ShownDisplay& shown, bool crossing)
{
    // Written from afterFrame, so that each frame finds exactly one block; nextColumn steps by 2,
    // as each frame adds two columns.
    std::atomic<int> nextColumn { 0 };

    shown.spy->withLock ([&]
    {
        shown.spy->afterFrame = [&]
        {
            if (const auto column = nextColumn.load(); column < 512)
            {
                write (*shown.ring, frameBlock (column, crossing));
                nextColumn.store (column + 2);
            }
        };
        return 0;
    });

    // Up to 120 s for 256 frames. Exactly 512 columns are required, so a frame that took two
    // blocks or none shows up as a failure.
    const auto full = pumpUntil ([&] { return shown.columns() >= 512; }, 120000);
    shown.spy->withLock ([&] { shown.spy->afterFrame = nullptr; return 0; });
    return full && shown.columns() == 512;
}

bool rewritingPictures()
{
    // Any integer other than 0 turns rewriting on; an unset or non-numeric value gives 0 and
    // leaves it off.
    const auto* value = std::getenv ("QUORVANE_REWRITE_PICTURES");
    return value != nullptr && juce::String (value).getIntValue() != 0;
}

// The largest difference of a colour channel that a pixel may show. Mesa's software renderer draws
// the same picture on every run of one machine; its code paths for other processors round the blending
// and the smoothed outline by up to 2 differently, while a changed constant of the shader moves pixels
// by 4 or (mostly) far more.
constexpr int pictureTolerance = 3;

// Compares with the reference; on a mismatch writes the rendered picture and a difference picture
// (black where equal, grey up to the tolerance, red beyond it) into the working folder.
void expectMatchesReference (const juce::Image& rendered, const juce::String& name)
{
    // References are read from, and rewritten into, the source tree under QUORVANE_SOURCE_DIR, not
    // the working folder.
    const auto reference = juce::File (QUORVANE_SOURCE_DIR).getChildFile ("tests/pictures/" + name + ".png");

    if (rewritingPictures())
    {
        reference.getParentDirectory().createDirectory();
        writePng (rendered, reference);
        std::cout << "rewrote " << reference.getFullPathName() << ": look at it before committing it\n";
        return;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory();
    const auto renderedFile = folder.getChildFile (name + "-rendered.png");
    const auto differenceFile = folder.getChildFile (name + "-difference.png");
    // Files left over from an earlier failing run are removed, so the files present after this run
    // belong to it.
    renderedFile.deleteFile();
    differenceFile.deleteFile();

    const auto expected = juce::ImageFileFormat::loadFrom (reference);

    // A missing, unreadable or differently sized reference fails without a pixel comparison, but
    // the rendered picture is still written.
    if (! expected.isValid() || expected.getBounds() != rendered.getBounds())
    {
        writePng (rendered, renderedFile);
        ADD_FAILURE() << "rendered " << rendered.getWidth() << " x " << rendered.getHeight() << ", reference "
                      << reference.getFullPathName()
                      << (expected.isValid() ? " is " + std::to_string (expected.getWidth()) + " x " + std::to_string (expected.getHeight())
                                             : std::string (" cannot be read"))
                      << "; rendered picture: " << renderedFile.getFullPathName();
        return;
    }

    // Cleared to black, so equal pixels stay black in the difference picture.
    juce::Image difference (juce::Image::RGB, rendered.getWidth(), rendered.getHeight(), true);
    const juce::Image::BitmapData got (rendered, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData want (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData marks (difference, juce::Image::BitmapData::writeOnly);

    int over = 0, worst = 0;
    juce::Point<int> worstAt;

    for (int y = 0; y < got.height; ++y)
    {
        for (int x = 0; x < got.width; ++x)
        {
            const auto a = got.getPixelColour (x, y), b = want.getPixelColour (x, y);
            // d is the largest of the three channel differences; alpha is not compared.
            const auto d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                       std::abs (a.getBlue() - b.getBlue()));

            if (d > worst)
            {
                worst = d;
                worstAt = { x, y };
            }

            if (d > pictureTolerance)
                ++over;

            // Scaled by 40 so small differences show: 3 becomes 120, and anything from 7 up is
            // clamped to 255.
            const auto grey = (juce::uint8) juce::jmin (255, d * 40);
            marks.setPixelColour (x, y, d > pictureTolerance ? juce::Colours::red : juce::Colour (grey, grey, grey));
        }
    }

    // Shown on every run, so that another machine's margin can be read off.
    std::cout << name << ": largest colour difference " << worst << " (tolerance " << pictureTolerance << ")\n";

    if (over > 0)
    {
        writePng (rendered, renderedFile);
        writePng (difference, differenceFile);
        ADD_FAILURE() << over << " pixels differ from " << reference.getFullPathName() << " by more than "
                      << pictureTolerance << "; the largest difference is " << worst << " at (" << worstAt.x << ", "
                      << worstAt.y << "): rendered " << describe (rendered.getPixelAt (worstAt.x, worstAt.y))
                      << ", reference " << describe (expected.getPixelAt (worstAt.x, worstAt.y))
                      << ". Rendered: " << renderedFile.getFullPathName()
                      << ", difference: " << differenceFile.getFullPathName();
    }
}

TEST (OpenGLVisualizerPictures, TheDisplayDrawsItsReferencePictures)
{
    const PictureCase cases[] {
        { "display-crossing", true, false, false, 1.0f },
        { "display-under", false, false, false, 1.0f },
        { "display-crossing-hovered", true, true, false, 1.0f },
        { "display-crossing-bypassed", true, false, true, 1.0f },
        // Hovered, so that the glow's widths and its brightness compensation take the scale in.
        { "display-crossing-hovered-scale2", true, true, false, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        ShownDisplay shown;
        shown.display->setThreshold (0.5f);
        shown.display->setHoverAmount (c.hovered);
        // The scale is applied as the display's transform, as the editor would apply it.
        shown.show (c.scale);
        expectProgramBuilt (shown);
        ASSERT_TRUE (fillHistory (shown, c.crossing)) << "the history did not take one block per frame";

        // Bypass is set only after filling: once a frame has taken bypass over, incoming samples
        // become zero columns, so the history would hold no envelope.
        shown.display->setBypassed (c.bypassed);
        const auto rendered = shown.capture();
        ASSERT_TRUE (rendered.isValid());
        expectMatchesReference (rendered, c.name);
    }
}
#else
//==============================================================================
// Built with a fragment source that does not compile.
TEST (OpenGLVisualizerBrokenShader, AProgramThatDoesNotBuildLeavesTheDisplayBlackUnderTheOverlay)
{
    ShownDisplay shown;
    shown.display->setThreshold (0.5f);
    shown.show();

    SineWriter writer (*shown.ring, 1.0f);
    ASSERT_TRUE (shown.waitForFrames (30));

    // lastState is read under the spy's lock, as frames write it.
    const auto state = shown.spy->withLock ([&] { return shown.spy->lastState; });
    EXPECT_FALSE (state.hasProgram);
    EXPECT_FALSE (state.hasUniforms);
    EXPECT_EQ (state.vertexBuffer, 0u);
    EXPECT_EQ (state.aPosLocation, -1);
    EXPECT_TRUE (DisplayAccess::glInitialised (*shown.display)) << "a display without a program still counts as built";
    // Frames stop before reading the ring, so no columns appear although the writer keeps writing.
    EXPECT_EQ (shown.columns(), 0) << "frames end before they read the ring";

    const auto image = shown.capture();

    // Every third row at three columns must be black within 1.
    for (int y = 0; y < 390; y += 3)
        for (const auto x : { 300, 600, 900 })
            ASSERT_TRUE (near (image.getPixelAt (x, y), juce::Colours::black, 1)) << x << ", " << y << ": " << describe (image.getPixelAt (x, y));

    // The overlay is still composited: the dB text and "threshold" at their row (84 at threshold 0.5).
    EXPECT_FALSE (inkRows (image, 1100, 1200, 0, 390).isEmpty()) << "no dB text";
    // Row 84 is the text row for threshold 0.5, as in the overlay table above.
    EXPECT_NEAR (inkRows (image, 30, 180, 0, 390).getStart(), 84 + expectedInkRows ("threshold", 24.0f).getStart(), 1);
}
#endif
} // namespace
