#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include "RingBuffer.h"

#include <array>
#include <atomic>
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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGLVisualizerComponent)
};
