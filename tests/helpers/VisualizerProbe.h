#pragma once

// Reads back what the editor handed the waveform display: the values its render thread would use.
// Include it last: the display helpers bring in Xlib, whose macros clash with later headers.

#include "helpers/DisplayTestSupport.h"

struct VisualizerProbe
{
    static float hoverAmount (OpenGLVisualizerComponent& display) { return OpenGLVisualizerComponentTestAccess::hoverAmount (display); }
    static float threshold (OpenGLVisualizerComponent& display) { return OpenGLVisualizerComponentTestAccess::threshold (display); }
    static bool bypassRequested (OpenGLVisualizerComponent& display) { return OpenGLVisualizerComponentTestAccess::bypassRequested (display); }
};
