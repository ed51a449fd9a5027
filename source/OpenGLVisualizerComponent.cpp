/*
 * Draws a scrolling peak envelope of the processor's audio with OpenGL, and paints the threshold
 * readout or a "bypassed" screen over it with ordinary component painting. The message thread only
 * stores atomics (ring pointer, threshold, hover, bypass, packed size), and the render thread
 * reads them in renderOpenGL. Each frame, renderOpenGL builds GL resources if they are missing,
 * turns the samples written since the last frame into two envelope columns, and uploads fill,
 * outline and a full-screen quad into one vertex buffer. It then draws three passes and asks for
 * an overlay repaint so the text tracks the current state.
 */
#include "OpenGLVisualizerComponent.h"

#include <BinaryData.h>

#define QUORVANE_SIGNPOSTS_ONLY
#include "ProductInfo.h"

#include <cmath>

using namespace juce::gl;

// A build may put text in front of the fragment source (a test build uses it to break the program).
#ifndef QUORVANE_FRAGMENT_SOURCE_PREFIX
 #define QUORVANE_FRAGMENT_SOURCE_PREFIX ""
#endif

namespace
{
// Older GLSL dialect (no version line); the framework rewrites it for newer contexts.
const char* const vertexShaderSource = R"(
attribute vec2 aPos;
attribute vec2 aTexCoord;

varying float vYPos;
varying vec2 TexCoord;

void main()
{
    gl_Position = vec4 (aPos.x, aPos.y, 0.0, 1.0);
    vYPos = aPos.y;
    TexCoord = aTexCoord;
}
)";

// The fragment shader has three modes, chosen by uniforms. The fill shades from endColor at the
// bottom to startColor at the top (0-255 values divided by 255), and turns orange wherever |y|
// reaches threshold * 0.8. The outline is white at 0.3 alpha. The threshold pass lights pixels
// near y = threshold * 0.8; a core about one line width wide is always drawn, and wider glow bands
// appear only while hoverAmount is above zero.
const char* const fragmentShaderSource = QUORVANE_FRAGMENT_SOURCE_PREFIX R"(
varying float vYPos;
varying vec2 TexCoord;

uniform vec2 resolution;
uniform vec3 startColor;
uniform vec3 endColor;
uniform bool isOutline;
uniform bool isThresholdPass;
uniform float threshold;
uniform float thLineWidth;
uniform float opacity;
uniform float hoverAmount;
uniform float desktopScale;
uniform sampler2D thresholdLineTexture;
uniform sampler2D thresholdLineGlowTexture;

const float scaleFactor = 0.8;
const float coreFactor = 2.0;
const float glowFactor = 3.5;
const float outerGlowFactor = 17.0;
const float outerGlowStrength = 0.09;
const float compensationSlope = 0.5;
const float compensationCap = 1.5;
const float zoomFactor = 0.9;
const float textureRow = 0.5;
const float outlineAlpha = 0.3;
const float colourDivisor = 255.0;
const vec3 orange = vec3 (231.0, 156.0, 6.0);

// Hermite step written out, so that falling edges (e0 > e1) are well defined.
float hermiteStep (float e0, float e1, float v)
{
    float t = clamp ((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main()
{
    float scaledThreshold = threshold * scaleFactor;

    if (isThresholdPass)
    {
        float d = abs (vYPos - scaledThreshold);
        float c = (thLineWidth * 0.5) / resolution.y * desktopScale;
        float g = c * glowFactor;
        float o = c * outerGlowFactor;
        float k = min (1.0 + (desktopScale - 1.0) * compensationSlope, compensationCap);

        float u = (gl_FragCoord.x / resolution.x - 0.5) * zoomFactor + 0.5;
        vec3 baseTex = texture2D (thresholdLineTexture, vec2 (u, textureRow)).rgb;
        vec3 glowTex = texture2D (thresholdLineGlowTexture, vec2 (u, textureRow)).rgb;

        float coreAlpha = hermiteStep (coreFactor * c, 0.0, d);
        float glowAlpha = hermiteStep (g, 0.0, d) * hoverAmount;
        float outerGlowAlpha = hermiteStep (o, g, d) * hoverAmount * outerGlowStrength * k;

        vec3 finalColor = baseTex;

        if (hoverAmount > 0.0)
        {
            float blendAmount = hermiteStep (0.0, g, d);
            finalColor = mix (baseTex, glowTex, blendAmount * hoverAmount);
            float outerEdgeBlend = hermiteStep (g, o, d);
            vec3 outerBlendColor = mix (glowTex, vec3 (0.0), outerEdgeBlend);
            finalColor = mix (finalColor, outerBlendColor, outerGlowAlpha);
        }

        float finalAlpha = max (max (coreAlpha, glowAlpha), outerGlowAlpha) * opacity;
        gl_FragColor = vec4 (finalColor, finalAlpha);
    }
    else if (isOutline)
    {
        gl_FragColor = vec4 (1.0, 1.0, 1.0, outlineAlpha * opacity);
    }
    else
    {
        vec3 colour = mix (endColor / colourDivisor, startColor / colourDivisor, (vYPos + 1.0) * 0.5);

        if (abs (vYPos) < scaledThreshold)
            gl_FragColor = vec4 (colour, opacity);
        else
            gl_FragColor = vec4 (orange / colourDivisor, opacity);
    }
}
)";

// Packs width into the high 32 bits and height into the low 32, so one atomic store carries both;
// for example 1100 x 400 becomes (1100 << 32) | 400.
std::uint64_t packSize (int width, int height) noexcept
{
    return ((std::uint64_t) (std::uint32_t) width << 32) | (std::uint32_t) height;
}

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven (float value) noexcept
{
    // Relies on the default floating-point rounding mode, so 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (value);
}
} // namespace

//==============================================================================
OpenGLVisualizerComponent::Uniforms::Uniforms (juce::OpenGLShaderProgram& program)
{
    // Each uniform is looked up by name in the linked program; the two sampler uniforms are not
    // wrapped here and are set by location in renderOpenGL.
    const auto make = [&program] (const char* name)
    {
        return std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, name);
    };

    resolution = make ("resolution");
    startColor = make ("startColor");
    endColor = make ("endColor");
    isOutline = make ("isOutline");
    threshold = make ("threshold");
    thLineWidth = make ("thLineWidth");
    isThresholdPass = make ("isThresholdPass");
    opacity = make ("opacity");
    hoverAmount = make ("hoverAmount");
    desktopScale = make ("desktopScale");
}

OpenGLVisualizerComponent::Uniforms::~Uniforms() = default;

//==============================================================================
OpenGLVisualizerComponent::OpenGLVisualizerComponent()
    : fillVertices ((size_t) numEnvelopeVertices),
      outlineVertices ((size_t) numEnvelopeVertices)
{
    // Keeps the scratch buffer empty until the first ring buffer read fills it.
    readBuffer.clear();

    displayTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::MBF_Origin_ttf,
                                                               (size_t) BinaryData::MBF_Origin_ttfSize);

    // Component painting must be on, or the paint() overlay with the threshold text would not
    // appear over the GL frame.
    openGLContext.setComponentPaintingEnabled (true);
    openGLContext.setMultisamplingEnabled (true);
    openGLContext.setRenderer (this);
    openGLContext.attachTo (*this);
}

OpenGLVisualizerComponent::~OpenGLVisualizerComponent()
{
    // Continuous repainting stops before the context is detached, and the renderer is cleared only
    // after the detach, while this object is still its renderer.
    openGLContext.setContinuousRepainting (false);
    openGLContext.detach();
    openGLContext.setRenderer (nullptr);
}

//==============================================================================
void OpenGLVisualizerComponent::setRingBuffer (std::shared_ptr<RingBuffer<float>> newRingBuffer)
{
    // A null pointer is ignored, so the display keeps reading the ring it already has;
    // atomic_store pairs with the atomic_load on the render thread.
    if (newRingBuffer != nullptr)
        std::atomic_store (&ringBuffer, std::move (newRingBuffer));
}

void OpenGLVisualizerComponent::setThreshold (float newThreshold)
{
    threshold.store (newThreshold);
}

void OpenGLVisualizerComponent::setHoverAmount (bool isHovered)
{
    hoverAmount.store (isHovered ? 1.0f : 0.0f);
}

void OpenGLVisualizerComponent::setBypassed (bool shouldBeBypassed)
{
    bypassRequested.store (shouldBeBypassed);
}

void OpenGLVisualizerComponent::setVisible (bool shouldBeVisible)
{
    // Frames render continuously only while the display is shown.
    openGLContext.setContinuousRepainting (shouldBeVisible);
    Component::setVisible (shouldBeVisible);

    if (shouldBeVisible)
    {
        if (! openGLContext.isAttached())
            openGLContext.attachTo (*this);

        // A context that was never built, or is no longer active, gets a full rebuild on the next
        // rendered frame.
        if (! glInitialised.load() || ! openGLContext.isActive())
            reinitRequested.store (true);

        // Asks for a frame at once instead of waiting for the next continuous tick.
        openGLContext.triggerRepaint();
    }
}

void OpenGLVisualizerComponent::visibilityChanged()
{
    const auto visible = isVisible();
    openGLContext.setContinuousRepainting (visible);

    if (visible)
    {
        if (! openGLContext.isAttached())
            openGLContext.attachTo (*this);

        // Unlike setVisible, this path asks for a rebuild only when nothing has been built, not
        // when the context is merely inactive.
        if (! glInitialised.load())
            reinitRequested.store (true);

        openGLContext.triggerRepaint();
    }
}

void OpenGLVisualizerComponent::resized()
{
    // The render thread reads this packed value rather than the component's bounds, so width and
    // height always come from the same resize.
    sizeForRenderThread.store (packSize (getWidth(), getHeight()));
}

//==============================================================================
void OpenGLVisualizerComponent::newOpenGLContextCreated()
{
    // Runs both from the framework on a new context and from renderOpenGL. With nothing requested
    // and resources already built, it does nothing.
    const auto requested = reinitRequested.load();

    if (glInitialised.load() && ! requested)
        return;

    if (requested)
    {
        // A requested rebuild drops the old GL objects and restarts the envelope, so a stale read
        // position is not measured against the ring.
        releaseGLResources();
        lastReadPosition = 0.0f;
        historyWriteIndex = 0;
        peakHistoryMax.fill (0.0f);
        peakHistoryMin.fill (0.0f);
    }

    buildGLResources();

    // Marked initialised even if the shader failed, so that renderOpenGL checks shaderProgram
    // instead of rebuilding on every frame.
    reinitRequested.store (false);
    glInitialised.store (true);
}

void OpenGLVisualizerComponent::openGLContextClosing()
{
    releaseGLResources();
    // Clearing the flag makes the next frame, or the next context, build everything again.
    glInitialised.store (false);
}

void OpenGLVisualizerComponent::releaseGLResources()
{
    if (vertexBufferId != 0)
    {
        glDeleteBuffers (1, &vertexBufferId);
        vertexBufferId = 0;
    }

    thresholdLineTexture.reset();
    thresholdLineGlowTexture.reset();
    shaderProgram.reset();
    uniforms.reset();
    // -1 tells renderOpenGL there is no attribute to feed.
    aPosLocation = -1;
}

void OpenGLVisualizerComponent::buildGLResources()
{
    createShaders();

    // Both texture objects exist from here on, even if the images cannot be loaded; unloaded ones
    // keep texture ID 0 and are skipped when binding.
    thresholdLineTexture = std::make_unique<juce::OpenGLTexture>();
    thresholdLineGlowTexture = std::make_unique<juce::OpenGLTexture>();

    const auto lineImage = juce::ImageCache::getFromMemory (BinaryData::Threshold_Line_orange_png,
                                                            BinaryData::Threshold_Line_orange_pngSize);
    const auto glowImage = juce::ImageCache::getFromMemory (BinaryData::Threshold_Line_orange_glow_png,
                                                            BinaryData::Threshold_Line_orange_glow_pngSize);

    const auto usable = [] (const juce::Image& image)
    {
        return image.isValid() && image.getWidth() >= 1 && image.getHeight() >= 1;
    };

    try
    {
        // Both images must be usable, or neither texture is loaded.
        if (usable (lineImage) && usable (glowImage))
        {
            thresholdLineTexture = std::make_unique<juce::OpenGLTexture>();
            thresholdLineGlowTexture = std::make_unique<juce::OpenGLTexture>();
            thresholdLineTexture->loadImage (lineImage);
            thresholdLineGlowTexture->loadImage (glowImage);
        }

        for (auto* texture : { thresholdLineTexture.get(), thresholdLineGlowTexture.get() })
        {
            // Only textures that were actually loaded get linear filtering.
            if (texture->getTextureID() != 0)
            {
                texture->bind();
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            }
        }

        glBindTexture (GL_TEXTURE_2D, 0);
    }
    catch (...)
    {
        // On any exception both textures become null, and renderOpenGL then leaves the sampler
        // units unbound.
        thresholdLineTexture.reset();
        thresholdLineGlowTexture.reset();
    }

    // A vertex buffer is made only when the program linked, so vertexBufferId stays 0 when there
    // is no program.
    if (shaderProgram != nullptr)
    {
        aPosLocation = glGetAttribLocation (shaderProgram->getProgramID(), "aPos");
        glGenBuffers (1, &vertexBufferId);
    }

    if (vertexBufferId != 0)
    {
        glBindBuffer (GL_ARRAY_BUFFER, vertexBufferId);
        // Storage for fill, outline and quad together is reserved once with no data; each frame
        // then overwrites it with glBufferSubData.
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) sizeof (UploadVertices), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer (GL_ARRAY_BUFFER, 0);
    }
}

void OpenGLVisualizerComponent::createShaders()
{
    // Any failed step returns early, leaving shaderProgram and uniforms as they were (null after a
    // release), so renderOpenGL draws nothing.
    auto program = std::make_unique<juce::OpenGLShaderProgram> (openGLContext);

    // The sources use the older GLSL dialect, so each is translated for newer contexts before it
    // is compiled.
    if (! program->addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (vertexShaderSource)))
        return;

    if (! program->addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (fragmentShaderSource)))
        return;

    if (! program->link())
        return;

    shaderProgram = std::move (program);
    uniforms = std::make_unique<Uniforms> (*shaderProgram);
}

//==============================================================================
void OpenGLVisualizerComponent::renderOpenGL()
{
    QUORVANE_SIGNPOST_INTERVAL ("OpenGL Frame");

    if (! glInitialised.load() || reinitRequested.load())
    {
        // The flag is cleared before the call, so newOpenGLContextCreated builds without resetting
        // the history; it resets only for requests made while it is running.
        reinitRequested.store (false);
        newOpenGLContextCreated();

        if (! glInitialised.load() || shaderProgram == nullptr)
            return; // not built, or built without a program: nothing to draw on
    }

    // bypassShown is the render thread's copy of the request. On a change, the overlay is
    // repainted so paint() switches between the readout and the "bypassed" screen.
    if (bypassRequested.load() != bypassShown)
    {
        bypassShown = ! bypassShown;
        requestOverlayRepaint();
    }

    const auto scale = (float) openGLContext.getRenderingScale();
    const auto size = sizeForRenderThread.load();
    const auto width = (float) (size >> 32);
    const auto height = (float) (size & 0xffffffffu);

    juce::OpenGLHelpers::clear (juce::Colours::black);
    glEnable (GL_MULTISAMPLE);
    glEnable (GL_LINE_SMOOTH);
    glHint (GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The viewport is in physical pixels; for example, width 1002 at scale 1.25 gives 1252.5,
    // which rounds to 1252.
    glViewport (0, 0, roundHalfEven (scale * width), roundHalfEven (scale * height));

    if (shaderProgram == nullptr || uniforms == nullptr)
        return; // no program or no uniforms: the frame stays black

    // A texture that is null or never loaded counts as ID 0 and is not bound.
    const auto lineTextureId = thresholdLineTexture != nullptr ? thresholdLineTexture->getTextureID() : 0u;
    const auto glowTextureId = thresholdLineGlowTexture != nullptr ? thresholdLineGlowTexture->getTextureID() : 0u;

    if (lineTextureId != 0)
    {
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, lineTextureId);
    }

    if (glowTextureId != 0)
    {
        glActiveTexture (GL_TEXTURE1);
        glBindTexture (GL_TEXTURE_2D, glowTextureId);
    }

    shaderProgram->use();

    const auto programId = shaderProgram->getProgramID();

    // Sampler units 0 and 1 match the glActiveTexture calls above.
    if (lineTextureId != 0)
        glUniform1i (glGetUniformLocation (programId, "thresholdLineTexture"), 0);

    if (glowTextureId != 0)
        glUniform1i (glGetUniformLocation (programId, "thresholdLineGlowTexture"), 1);

    // The ring is read only after the program is confirmed usable, so frames that return early
    // leave lastReadPosition untouched.
    consumeRingBuffer();
    buildVertices();

    // Skips uniforms whose wrapper does not exist, so a partly built program does not crash the
    // frame.
    const auto setUniform = [] (const std::unique_ptr<juce::OpenGLShaderProgram::Uniform>& uniform, auto&&... values)
    {
        if (uniform != nullptr)
            uniform->set (values...);
    };

    setUniform (uniforms->resolution, scale * width, scale * height);
    setUniform (uniforms->startColor, 226.0f, 226.0f, 221.0f);
    setUniform (uniforms->endColor, 155.0f, 155.0f, 155.0f);
    setUniform (uniforms->threshold, threshold.load());
    setUniform (uniforms->thLineWidth, thresholdLineWidth);
    // A bypassed display is drawn at 0.3 opacity under the black overlay from paint().
    setUniform (uniforms->opacity, bypassShown ? 0.3f : 1.0f);
    setUniform (uniforms->hoverAmount, hoverAmount.load());
    setUniform (uniforms->desktopScale, scale);

    UploadVertices upload;
    assembleUploadVertices (upload);

    // The vertex data is assembled first, but only uploaded and drawn when a buffer exists.
    if (vertexBufferId == 0)
        return; // a program without a vertex buffer: nothing to upload

    glBindBuffer (GL_ARRAY_BUFFER, vertexBufferId);
    glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) sizeof (upload), upload.data());

    if (aPosLocation < 0)
    {
        glBindBuffer (GL_ARRAY_BUFFER, 0);
        return; // the program has no "aPos" attribute to feed
    }

    const auto attribute = (GLuint) aPosLocation;
    glEnableVertexAttribArray (attribute);
    // Only positions are fed; each Vertex begins with the two floats read as aPos.
    glVertexAttribPointer (attribute, 2, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), nullptr);

    struct Pass
    {
        GLint isOutline, isThresholdPass;
        GLenum primitive;
        GLint first;
        GLsizei count;
    };

    // The offsets follow the upload order in assembleUploadVertices: fill vertices, then outline,
    // then the quad.
    const Pass passes[] {
        { 0, 0, GL_TRIANGLE_STRIP, 0, (GLsizei) fillVertices.size() },
        { 1, 0, GL_LINE_STRIP, (GLint) fillVertices.size(), (GLsizei) outlineVertices.size() },
        { 0, 1, GL_TRIANGLE_STRIP, (GLint) (fillVertices.size() + outlineVertices.size()), (GLsizei) fullScreenQuad.size() },
    };

    // The draws share one buffer, and only the two mode flags change between passes.
    for (const auto& pass : passes)
    {
        setUniform (uniforms->isOutline, pass.isOutline);
        setUniform (uniforms->isThresholdPass, pass.isThresholdPass);
        glDrawArrays (pass.primitive, pass.first, pass.count);
    }

    // GL state is put back so that component painting on the same context starts from defaults.
    glDisableVertexAttribArray (attribute);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, 0);
    glUseProgram (0);
    glDisable (GL_BLEND);
    glDisable (GL_LINE_SMOOTH);
    glDisable (GL_MULTISAMPLE);

    // Repaints after every drawn frame so the threshold text follows value changes.
    requestOverlayRepaint();
}

void OpenGLVisualizerComponent::consumeRingBuffer()
{
    const auto ring = std::atomic_load (&ringBuffer);

    // Without a ring the history is left as it is, so the envelope freezes rather than clearing.
    if (ring == nullptr)
    {
        readBuffer.clear();
        return;
    }

    const auto ringLength = ring->bufferSize;
    const auto writeState = ring->loadWriteState();
    const auto w = (float) writeState.position;

    // Counts samples written since the last frame, unwrapping across the end of the ring; for
    // example, with ringLength 4096, last 4000 and write position 100, avail is -3900 + 4096 =
    // 196.
    auto avail = (int) (w - lastReadPosition);

    if (avail < 0)
        avail += ringLength;

    // A count larger than the ring means the positions cannot be trusted, and the frame reads
    // nothing.
    if (avail > ringLength)
        avail = 0;

    if (avail < 1)
        return;

    // A backlog of nearly a whole ring (a stalled frame) reaches slots that the writer is about to
    // rewrite: take only its newest three quarters, which always end at the loaded write position.
    auto start = (int) lastReadPosition;
    const auto maxBacklog = ringLength - ringLength / 4;

    // For example, with ringLength 4096 the backlog cap is 3072; an avail of 4000 skips the 928
    // oldest samples.
    if (avail > maxBacklog)
    {
        start = (start + avail - maxBacklog) % ringLength;
        avail = maxBacklog;
    }

    // n is how many samples were copied, which may be fewer than avail.
    const auto n = ring->readSamplesFromPosition (readBuffer, start, avail);

    // Samples that the writer may have rewritten while they were copied are dropped (oldest first).
    const auto dropped = juce::jmin (n, ring->countOverwritten (writeState, avail));
    const auto count = n - dropped;

    if (count >= 1)
    {
        const auto* samples = readBuffer.getReadPointer (0, dropped);
        // Splits the new samples into two columns per frame; for example, count 5 gives columns
        // [0, 2) and [2, 5), and count 1 leaves the second column at zero.
        const auto half = juce::jmax (count / 2, 1);

        const auto peak = [samples] (int begin, int end)
        {
            auto largest = 0.0f;

            for (int i = begin; i < end; ++i)
            {
                const auto magnitude = std::abs (samples[i]);

                if (magnitude > largest) // a NaN never compares greater
                    largest = magnitude;
            }

            return largest;
        };

        // While bypassed, zero peaks are written so the envelope scrolls flat.
        const auto a = bypassShown ? 0.0f : peak (0, half);
        const auto b = bypassShown ? 0.0f : peak (half, count);

        peakHistoryMax[(size_t) historyWriteIndex] = a;
        // The history is symmetric, with each minimum the negative of its maximum peak.
        peakHistoryMin[(size_t) historyWriteIndex] = -a;

        const auto next = (historyWriteIndex + 1) % numColumns;
        peakHistoryMax[(size_t) next] = b;
        peakHistoryMin[(size_t) next] = -b;

        // Advances past both new columns, so historyWriteIndex always points at the oldest column.
        historyWriteIndex = (historyWriteIndex + 2) % numColumns;
    }

    // Moves to the loaded write position even when every sample was dropped, so the same span is
    // not read twice.
    lastReadPosition = w;
}

void OpenGLVisualizerComponent::buildVertices()
{
    for (int i = 0; i < numColumns; ++i)
    {
        // Starts at historyWriteIndex, so the oldest column is drawn at the left and the newest at
        // the right.
        const auto j = (size_t) ((historyWriteIndex + i) % numColumns);
        // Each column moves 1/256 of clip space, so column 0 sits at x = -1 and column 256 at x =
        // 0.
        const auto x = (float) i * 0.00390625f - 1.0f;
        // Peaks are clamped to [-1, 1] before scaling, so loud samples cannot push the envelope
        // past waveformScale.
        const auto top = waveformScale * juce::jlimit (-1.0f, 1.0f, peakHistoryMax[j]);
        const auto bottom = waveformScale * juce::jlimit (-1.0f, 1.0f, peakHistoryMin[j]);

        // The fill alternates top and bottom for each column, which is the order GL_TRIANGLE_STRIP
        // needs to cover the band.
        fillVertices[(size_t) (2 * i)] = { x, top };
        fillVertices[(size_t) (2 * i + 1)] = { x, bottom };
        // The outline runs along the tops from the start and along the bottoms backwards from the
        // end, tracing one path around the envelope for GL_LINE_STRIP.
        outlineVertices[(size_t) i] = { x, top };
        outlineVertices[(size_t) (numEnvelopeVertices - 1 - i)] = { x, bottom };
    }
}

void OpenGLVisualizerComponent::assembleUploadVertices (UploadVertices& destination) const
{
    // The copy order sets the offsets used by the draw passes in renderOpenGL.
    auto out = std::copy (fillVertices.begin(), fillVertices.end(), destination.begin());
    out = std::copy (outlineVertices.begin(), outlineVertices.end(), out);
    std::copy (fullScreenQuad.begin(), fullScreenQuad.end(), out);
}

void OpenGLVisualizerComponent::requestOverlayRepaint()
{
    // On frames that hold the message-thread lock the component can be repainted right here;
    // otherwise the request goes to the message thread, at most one at a time.
    if (juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
    {
        repaint();
        return;
    }

    // exchange returns the previous flag, so while one callback is still pending, further requests
    // post nothing.
    if (repaintPosted.exchange (true))
        return;

    // safeThis goes null once the component is deleted, so a late callback does nothing.
    juce::MessageManager::callAsync ([target = safeThis]
    {
        if (auto* display = target.getComponent())
        {
            // The flag is cleared before repainting, so a request made from now on posts again.
            display->repaintPosted.store (false);
            display->repaint();
        }
    });
}

//==============================================================================
juce::String OpenGLVisualizerComponent::getThresholdText (float thresholdValue)
{
    // Exactly 1.0 gets fixed text; every other value goes through the decibel conversion.
    if (juce::exactlyEqual (thresholdValue, 1.0f))
        return "0.00 dB";

    // Zero or negative values, and anything below -100 dB, are held at -100, the floor passed to
    // toString as minus infinity; for example, 0.5 gives about -6.02 and prints "-6.0 dB".
    const auto decibels = thresholdValue > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (thresholdValue))
                                                : -100.0f;

    return juce::Decibels::toString (decibels, 1, -100.0f, true, {});
}

int OpenGLVisualizerComponent::getThresholdTextY (float thresholdValue, int height)
{
    // Uses the same 0.8 scale as the shader. For example, height 400 gives a = 200, b = 160 and c
    // = 20, so top is 180 and bottom is 20; threshold 0.5 then yields 100 - 13 = 87.
    const auto a = 0.5f * (float) height;
    const auto b = 0.8f * a;
    const auto c = (a - b) * 0.5f;
    const auto top = b + c;
    const auto bottom = c;

    return roundHalfEven (top + thresholdValue * (bottom - top) - 13.0f);
}

void OpenGLVisualizerComponent::paint (juce::Graphics& g)
{
    QUORVANE_SIGNPOST_INTERVAL ("OGLVC::paint()");

    // Bypass hides the readout and dims the frame under a centred label.
    if (bypassShown)
    {
        g.fillAll (juce::Colours::black.withAlpha (0.8f));
        g.setFont (juce::Font (juce::FontOptions (displayTypeface).withHeight (40.0f)));
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.drawText ("bypassed", getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    // Reads the same atomic that the shader's threshold uniform is set from, so text and line use
    // one value.
    const auto thresholdValue = threshold.load();
    const auto text = getThresholdText (thresholdValue);
    const auto y = getThresholdTextY (thresholdValue, getHeight());

    g.setFont (juce::Font (juce::FontOptions (displayTypeface).withHeight (24.0f)));

    const auto shadow = juce::Colours::black.withAlpha (0.6f);
    const auto ink = juce::Colours::white.withAlpha (0.95f);

    // Each label is drawn twice, with a shadow offset by one pixel down and right under the white
    // text.
    g.setColour (shadow);
    g.drawText (text, 1101, y + 1, 100, 10, juce::Justification::topLeft, true);
    g.setColour (ink);
    g.drawText (text, 1100, y, 100, 10, juce::Justification::topLeft, true);
    g.setColour (shadow);
    g.drawText ("threshold", 31, y + 1, 150, 10, juce::Justification::topLeft, true);
    g.setColour (ink);
    g.drawText ("threshold", 30, y, 150, 10, juce::Justification::topLeft, true);
}
