/*
 * Times the waveform display's per-frame CPU work without a GL context, reaching its private
 * members through the access struct. Before each iteration the benchmarks rewind the display's
 * read position, so every iteration consumes the same number of new samples from a fixed sine
 * ring. The display is then read, has its vertices built and fills the upload array, either as one
 * frame or as separate stages.
 */
#include <benchmark/benchmark.h>

#include "OpenGLVisualizerComponent.h"

#include <cmath>

// The display's frame work without GL: ring read, peak columns, vertex build and the upload array.
struct OpenGLVisualizerComponentTestAccess
{
    using Display = OpenGLVisualizerComponent;
    using UploadVertices = Display::UploadVertices;

    // Returns a reference, so the benchmark can set the read position back before each frame.
    static float& lastReadPosition (Display& d) { return d.lastReadPosition; }
    static void consumeRingBuffer (Display& d) { d.consumeRingBuffer(); }
    static void buildVertices (Display& d) { d.buildVertices(); }
    static void assembleUploadVertices (Display& d, UploadVertices& out) { d.assembleUploadVertices (out); }
};

namespace
{
using Access = OpenGLVisualizerComponentTestAccess;

std::shared_ptr<RingBuffer<float>> makeSineRing()
{
    // One channel with room for 8192 samples and an empty callback.
    auto ring = std::make_shared<RingBuffer<float>> (1, 8192, std::function<void (const juce::String&)> {});
    juce::AudioBuffer<float> block (1, 8192);

    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample (0, i, std::sin ((float) i * 0.13f));

    ring->writeSamples (block, 0, 4096); // the write position stands at 4096
    return ring;
}

// One frame's own work with `range (0)` new samples since the previous frame
// (800 is 48 kHz at 60 frames per second; 6144 is the most one frame reads).
void frameWork (benchmark::State& state)
{
    const auto newSamples = (int) state.range (0);
    OpenGLVisualizerComponent display;
    auto ring = makeSineRing();
    display.setRingBuffer (ring);
    Access::UploadVertices upload;

    for (auto _ : state)
    {
        // Places the reader newSamples behind the write position 4096, wrapped into the
        // 8192-sample ring. For 800 that is 3296; for 6144 it is (4096 − 6144 + 8192) % 8192 =
        // 6144, so the read crosses the ring's end.
        Access::lastReadPosition (display) = (float) ((4096 - newSamples + 8192) % 8192);
        Access::consumeRingBuffer (display);
        Access::buildVertices (display);
        Access::assembleUploadVertices (display, upload);
        benchmark::DoNotOptimize (upload.data());
        benchmark::ClobberMemory();
    }

    // Reported as samples consumed per second.
    state.SetItemsProcessed (state.iterations() * newSamples);
}

void ringReadAndColumns (benchmark::State& state)
{
    const auto newSamples = (int) state.range (0);
    OpenGLVisualizerComponent display;
    auto ring = makeSineRing();
    display.setRingBuffer (ring);

    for (auto _ : state)
    {
        Access::lastReadPosition (display) = (float) ((4096 - newSamples + 8192) % 8192);
        Access::consumeRingBuffer (display);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * newSamples);
}

void vertexBuildAndUploadArray (benchmark::State& state)
{
    // No ring is set here: this measures only vertex building and assembly, from the display's
    // starting state.
    OpenGLVisualizerComponent display;
    Access::UploadVertices upload;

    for (auto _ : state)
    {
        Access::buildVertices (display);
        Access::assembleUploadVertices (display, upload);
        benchmark::DoNotOptimize (upload.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

// 1 sample, one frame at 48 kHz / 60 fps, and the largest read of one frame.
BENCHMARK (frameWork)->Arg (1)->Arg (800)->Arg (6144);
BENCHMARK (ringReadAndColumns)->Arg (800)->Arg (6144);
BENCHMARK (vertexBuildAndUploadArray);
