#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include "RingBuffer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

//==============================================================================
/** The waveform display: a scrolling peak envelope of the ring's samples under the threshold line,
    drawn on the OpenGL render thread, with a text overlay painted over each frame. */
class OpenGLVisualizerComponent final : public juce::Component,
                                        public juce::OpenGLRenderer
{
public:
    OpenGLVisualizerComponent();
    ~OpenGLVisualizerComponent() override;

    // Message thread.
    void setRingBuffer (std::shared_ptr<RingBuffer<float>> newRingBuffer);
    void setThreshold (float newThreshold);
    void setHoverAmount (bool isHovered);
    void setBypassed (bool shouldBeBypassed);

    void setVisible (bool shouldBeVisible) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // Render thread.
    void newOpenGLContextCreated() override;
    void openGLContextClosing() override;
    void renderOpenGL() override;

private:
    //==============================================================================
    /** A clip-space position: -1 to 1 across the viewport, y upwards. */
    struct Vertex
    {
        float x;
        float y;
    };

    static constexpr int numColumns = 512;
    static constexpr int numEnvelopeVertices = 2 * numColumns;
    static constexpr int numUploadVertices = 2 * numEnvelopeVertices + 4;

    /** Two triangles covering the viewport: the threshold line's pass. */
    static constexpr std::array<Vertex, 4> fullScreenQuad { { { -1.0f, -1.0f }, { 1.0f, -1.0f }, { -1.0f, 1.0f }, { 1.0f, 1.0f } } };

    using UploadVertices = std::array<Vertex, numUploadVertices>;

    /** The program's uniforms, looked up by name once per linked program. */
    class Uniforms final
    {
    public:
        explicit Uniforms (juce::OpenGLShaderProgram& program);
        ~Uniforms();

        std::unique_ptr<juce::OpenGLShaderProgram::Uniform> resolution, startColor, endColor, isOutline, threshold,
            thLineWidth, isThresholdPass, opacity, hoverAmount, desktopScale;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Uniforms)
    };

    //==============================================================================
    void createShaders();
    void releaseGLResources();
    void buildGLResources();

    // Render thread: the frame's own work, kept apart from the GL calls.
    void consumeRingBuffer();
    void buildVertices();
    void assembleUploadVertices (UploadVertices& destination) const;

    // Render thread: asks for the overlay to be repainted with a following frame.
    void requestOverlayRepaint();

    static juce::String getThresholdText (float thresholdValue);
    static int getThresholdTextY (float thresholdValue, int height);

    //==============================================================================
    juce::OpenGLContext openGLContext;
    std::unique_ptr<juce::OpenGLShaderProgram> shaderProgram;
    std::unique_ptr<Uniforms> uniforms;
    std::unique_ptr<juce::OpenGLTexture> thresholdLineTexture;
    std::unique_ptr<juce::OpenGLTexture> thresholdLineGlowTexture;

    // Set on the message thread, read once per frame on the render thread (atomic shared_ptr access).
    std::shared_ptr<RingBuffer<float>> ringBuffer;

    juce::AudioBuffer<float> readBuffer { 1, 8192 };
    std::array<float, numColumns> peakHistoryMax {};
    std::array<float, numColumns> peakHistoryMin {};
    juce::uint32 vertexBufferId = 0;
    int historyWriteIndex = 0;

    // Written by the message thread, read by the render thread (frame and overlay).
    std::atomic<float> threshold { 1.0f };

    float thresholdLineWidth = 5.0f;
    std::vector<Vertex> fillVertices;
    std::vector<Vertex> outlineVertices;

    // Raised by the message thread, cleared by the render thread.
    std::atomic<bool> reinitRequested { false };
    // Set by the render thread, cleared by the closing context; read by the message thread.
    std::atomic<bool> glInitialised { false };

    bool bypassShown = false;

    // Written by the message thread, read by the render thread.
    std::atomic<float> hoverAmount { 0.0f };
    // Written by the message thread, read by the render thread.
    std::atomic<bool> bypassRequested { false };

    juce::int32 aPosLocation = -1;
    float lastReadPosition = 0.0f;
    float waveformScale = 0.8f;
    juce::Typeface::Ptr displayTypeface;

    // Written by the message thread in resized(), read by the render thread: the component's
    // size, packed as width << 32 | height, since frames may run without the message-thread lock.
    std::atomic<std::uint64_t> sizeForRenderThread { 0 };

    // Made on the message thread; copied by the render thread when it posts a repaint there.
    juce::Component::SafePointer<OpenGLVisualizerComponent> safeThis { this };
    // Set by the render thread when it posts a repaint, cleared by the message thread when it runs.
    std::atomic<bool> repaintPosted { false };

    friend struct OpenGLVisualizerComponentTestAccess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGLVisualizerComponent)
};
