#include <benchmark/benchmark.h>

#include "OpenGLVisualizerComponent.h"

#include <cmath>
#include <ctime>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace juce::detail
{
// The framework's own step of its message loop (Linux); the benchmark runs the loop itself.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

// The display's frame work without GL: ring read, peak columns, vertex build and the upload array.
struct OpenGLVisualizerComponentTestAccess
{
    using Display = OpenGLVisualizerComponent;
    using UploadVertices = Display::UploadVertices;

    static float& lastReadPosition (Display& d) { return d.lastReadPosition; }
    static juce::OpenGLContext& context (Display& d) { return d.openGLContext; }
    static void consumeRingBuffer (Display& d) { d.consumeRingBuffer(); }
    static void buildVertices (Display& d) { d.buildVertices(); }
    static void assembleUploadVertices (Display& d, UploadVertices& out) { d.assembleUploadVertices (out); }
};

namespace
{
using Access = OpenGLVisualizerComponentTestAccess;

std::shared_ptr<RingBuffer<float>> makeSineRing()
{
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
        Access::lastReadPosition (display) = (float) ((4096 - newSamples + 8192) % 8192);
        Access::consumeRingBuffer (display);
        Access::buildVertices (display);
        Access::assembleUploadVertices (display, upload);
        benchmark::DoNotOptimize (upload.data());
        benchmark::ClobberMemory();
    }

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

//==============================================================================
// The whole renderOpenGL on a real context (Mesa's llvmpipe under an X server): the render thread's
// CPU time per frame, with about 800 new samples per frame from a writer thread.
class TimingRenderer final : public juce::OpenGLRenderer
{
public:
    explicit TimingRenderer (OpenGLVisualizerComponent& d) : display (d) {}

    void newOpenGLContextCreated() override { display.newOpenGLContextCreated(); }
    void openGLContextClosing() override { display.openGLContextClosing(); }

    void renderOpenGL() override
    {
        const auto before = threadCpuSeconds();
        display.renderOpenGL();
        const auto elapsed = threadCpuSeconds() - before;

        const std::scoped_lock lock (mutex);
        times.push_back (elapsed);
    }

    std::vector<double> takeTimes()
    {
        const std::scoped_lock lock (mutex);
        return std::exchange (times, {});
    }

private:
    static double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    OpenGLVisualizerComponent& display;
    std::mutex mutex;
    std::vector<double> times;
};

void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;

    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::detail::dispatchNextMessageOnSystemQueue (true))
        {
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void wholeFrameOnLlvmpipe (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs an X display (run under xvfb-run)");
        return;
    }

    // Without a window manager the framework's window set-up causes a harmless X error, which
    // the default handler would turn into an exit.
    if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* setHandler = (void* (*) (int (*) (void*, void*))) dlsym (xlib, "XSetErrorHandler"))
            setHandler ([] (void*, void*) { return 0; });

    auto ring = makeSineRing();
    OpenGLVisualizerComponent display;
    TimingRenderer timing (display);
    Access::context (display).setRenderer (&timing);
    display.setRingBuffer (ring);

    juce::Component host;
    host.setOpaque (true);
    host.setBounds (40, 40, 1200, 390);
    display.setBounds (host.getLocalBounds());
    host.addAndMakeVisible (display);
    host.addToDesktop (0);
    host.setVisible (true);

    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        juce::AudioBuffer<float> block (1, 800);

        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i, std::sin ((float) i * 0.13f));

        while (! stop.load())
        {
            ring->writeSamples (block, 0, block.getNumSamples());
            std::this_thread::sleep_for (std::chrono::milliseconds (16));
        }
    });

    pump (500);
    timing.takeTimes();

    for (auto _ : state)
    {
        std::vector<double> times;

        while (times.empty())
        {
            pump (2);
            times = timing.takeTimes();
        }

        state.SetIterationTime (times.back());
    }

    stop.store (true);
    writer.join();
    host.removeChildComponent (&display); // closes the context while the timing renderer exists
    Access::context (display).setRenderer (&display);
}
} // namespace

BENCHMARK (wholeFrameOnLlvmpipe)->UseManualTime()->Iterations (500);
BENCHMARK (frameWork)->Arg (1)->Arg (800)->Arg (6144);
BENCHMARK (ringReadAndColumns)->Arg (800)->Arg (6144);
BENCHMARK (vertexBuildAndUploadArray);
