#include "OpenGLVisualizerComponent.h"

OpenGLVisualizerComponent::OpenGLVisualizerComponent() = default;
OpenGLVisualizerComponent::~OpenGLVisualizerComponent() = default;

void OpenGLVisualizerComponent::setRingBuffer (std::shared_ptr<RingBuffer<float>>) {}
void OpenGLVisualizerComponent::setThreshold (float) {}
void OpenGLVisualizerComponent::setHoverAmount (bool) {}
void OpenGLVisualizerComponent::setBypassed (bool) {}
void OpenGLVisualizerComponent::setVisible (bool shouldBeVisible) { Component::setVisible (shouldBeVisible); }
void OpenGLVisualizerComponent::visibilityChanged() {}
void OpenGLVisualizerComponent::paint (juce::Graphics&) {}
void OpenGLVisualizerComponent::resized() {}
void OpenGLVisualizerComponent::newOpenGLContextCreated() {}
void OpenGLVisualizerComponent::openGLContextClosing() {}
void OpenGLVisualizerComponent::renderOpenGL() {}
