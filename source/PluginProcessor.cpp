/*
 * Runs the effect for the host: parameters live in a value tree, and the constructor caches their
 * raw atomic values, which each block reads without locks. Each block applies the input gain,
 * copies the signal into the ring buffer, then runs the clipping stage whose order matches the
 * oversampling setting, a final hard clip and the output gain, all in place. prepareToPlay must
 * run first, since it sizes the clippers and fixes the slice length that processBlock relies on.
 * The audio thread never logs directly; it posts value-only records to the message thread, and
 * latency changes are reported to the host as they happen.
 */
#include "PluginProcessor.h"

#include "EncryptedFileLogger.h"
#include "PluginEditor.h"
#include "ProductInfo.h"

namespace
{
    // The first processor of the process installs the diagnostic logger; it stays installed.
    void installProcessWideLogger()
    {
        // A function-local static is initialised exactly once, even with processors constructed on
        // several threads at once, so only the first call builds and installs the logger.
        static const bool installed = []
        {
            auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Application Support")
                              .getChildFile (CompanyName)
                              .getChildFile (ProductName)
                              .getChildFile ("Logs");
            // Creating a folder that already exists is harmless, so every session can repeat this.
            folder.createDirectory();

            juce::Logger::setCurrentLogger (new EncryptedFileLogger (folder.getChildFile ("Quorvane Log.txt"),
                                                                     "Session start",
                                                                     5242880));
            return true;
        }();

        // Only the initialisation matters; this keeps the unused flag from drawing a warning.
        juce::ignoreUnused (installed);
    }
} // namespace

//==============================================================================
QuorvaneAudioProcessor::QuorvaneAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("QuorvaneParams"), createParameterLayout()),
      thresholdValue (parameters.getRawParameterValue (ParameterIDs::threshold)),
      clipModeValue (parameters.getRawParameterValue (ParameterIDs::clipMode)),
      oversamplingValue (parameters.getRawParameterValue (ParameterIDs::oversampling)),
      bypassValue (parameters.getRawParameterValue (ParameterIDs::bypass)),
      inputGainValue (parameters.getRawParameterValue (ParameterIDs::inputGain)),
      outputGainValue (parameters.getRawParameterValue (ParameterIDs::outputGain))
{
    installProcessWideLogger();
    juce::Logger::writeToLog ("[Quorvane] Processor constructed");
    // Made once here, so prepareToPlay and processBlock can use it with no null check.
    ringBuffer = std::make_shared<RingBuffer<float>> (1, 8192, std::function<void (const juce::String&)>());
}

QuorvaneAudioProcessor::~QuorvaneAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout QuorvaneAudioProcessor::createParameterLayout()
{
    // An interval of 0 makes the range continuous, and a skew of 1 keeps it linear.
    const auto linear = [] (float start, float end) { return juce::NormalisableRange<float> (start, end, 0.0f, 1.0f, false); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Threshold is a linear gain from 0 to 1, defaulting to 1. The two gains are in decibels from
    // -24 to 24, defaulting to 0, which is unity gain.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIDs::threshold, 1 }, "Threshold", linear (0.0f, 1.0f), 1.0f),
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIDs::clipMode, 1 }, "Clip Mode", false),
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIDs::oversampling, 1 }, "Oversampling", false),
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIDs::bypass, 1 }, "Bypass", false),
                std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIDs::inputGain, 1 }, "Input Gain", linear (-24.0f, 24.0f), 0.0f),
                std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIDs::outputGain, 1 }, "Output Gain", linear (-24.0f, 24.0f), 0.0f));
    return layout;
}

//==============================================================================
const juce::String QuorvaneAudioProcessor::getName() const { return "Quorvane"; }

void QuorvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The clippers are prepared for at least 2048 samples, even when the host announces fewer. For
    // example, 512 gives 2048 and 4096 gives 4096.
    preparedMaxBlockSize = samplesPerBlock > 2048 ? samplesPerBlock : 2048;
    // Re-arms the one-time oversize-block warning for the new preparation.
    blockSizeWarningIssued = false;

    const auto numChannels = getTotalNumOutputChannels();

    juce::Logger::writeToLog ("[Quorvane] prepareToPlay SR=" + juce::String (sampleRate)
                              + ", spb=" + juce::String (samplesPerBlock)
                              + ", maxBlock=" + juce::String (preparedMaxBlockSize)
                              + ", chans=" + juce::String (numChannels));

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) preparedMaxBlockSize, (juce::uint32) numChannels };
    clipper.prepare (spec);
    oversampledClipper.prepare (spec);
    preparedNumChannels = numChannels;

    // The host learns the latency at preparation, before any block runs. The same rule appears in
    // processBlock as order >= 1.
    const auto latency = oversamplingValue->load() != 0.0f ? oversampledClipper.getLatencyInSamples() : 0;
    setLatencySamples (latency);
    lastReportedLatency = latency;

    // Ends a running ramp at its target and keeps that value; the ramp length follows the new rate.
    thresholdSmoother.reset (sampleRate, 0.1f);

    // Drops samples from before this preparation, so the display does not show stale audio.
    ringBuffer->clearSamples();
}

void QuorvaneAudioProcessor::releaseResources() {}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ignoreUnused (midiMessages);
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    // Output channels with no matching input would hold leftover data. With the layouts allowed
    // below, input and output counts are equal, so this loop never runs.
    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // An empty block has nothing to gain, record or clip.
    if (numSamples == 0)
        return;

    // The log is written on the message thread; the records carry values only, since they may
    // run after this processor is gone.
    if (numSamples > preparedMaxBlockSize && ! blockSizeWarningIssued)
    {
        blockSizeWarningIssued = true;

        juce::MessageManager::callAsync ([n = numSamples, m = preparedMaxBlockSize]
                                         {
                                             juce::Logger::writeToLog ("[Quorvane][WARN] Host buffer size " + juce::String (n)
                                                                       + " exceeds prepared max " + juce::String (m));
                                         });
    }

    // Bypass leaves the block untouched and writes nothing to the ring buffer, so the display gets
    // no new samples while bypassed.
    if (bypassValue->load() != 0.0f)
        return;

    // The gain is applied to every channel. For example, 0 dB gives a factor of 1 and leaves the
    // signal unchanged.
    buffer.applyGain (0, numSamples, juce::Decibels::decibelsToGain (inputGainValue->load()));

    // The display sees the signal after input gain but before clipping.
    ringBuffer->writeSamples (buffer, 0, numSamples);

    juce::dsp::AudioBlock<float> block (buffer);

    // The smoother ramps in decibels. A threshold of 1 gives 0 dB and 0.5 gives about -6.02 dB; 0
    // maps to the framework's default floor of -100 dB.
    thresholdSmoother.setTargetValue (juce::Decibels::gainToDecibels (thresholdValue->load()));

    const auto hardClipOn = clipModeValue->load() != 0.0f;
    // The parameter is a bool, so its raw value is 0 or 1 and the order is 0 or 4.
    const auto order = (int) (oversamplingValue->load() * 4.0f);

    // Logs only when the order changes, not every block.
    if (order != lastOversamplingOrder)
    {
        juce::MessageManager::callAsync ([k = order]
                                         {
                                             juce::Logger::writeToLog ("[Quorvane] Oversampling factor set to: " + juce::String (k));
                                         });
        lastOversamplingOrder = order;
    }

    const auto soft = ! hardClipOn;

    // The stages are prepared for at most preparedMaxBlockSize samples and preparedNumChannels
    // channels, so a longer block is clipped in successive slices and surplus channels are left
    // unclipped. Each slice steps the smoother as a block of its own length would (its length,
    // then one value per pass), so the ramp keeps pace with the audio; an ordinary block is one
    // slice. Before the first preparation no pass runs at all.
    const auto numClipChannels = juce::jmin ((int) block.getNumChannels(), preparedNumChannels);

    // With 2048 prepared samples, a 5000-sample block runs as slices of 2048, 2048 and 904.
    for (int start = 0; numClipChannels > 0 && start < numSamples; start += preparedMaxBlockSize)
    {
        const auto length = juce::jmin (preparedMaxBlockSize, numSamples - start);
        auto slice = block.getSubsetChannelBlock (0, (size_t) numClipChannels).getSubBlock ((size_t) start, (size_t) length);
        const juce::dsp::ProcessContextReplacing<float> context (slice);

        thresholdSmoother.skip (length);

        // A stage runs only when its order matches the current setting, so a mode switch takes
        // effect on the next block with no re-preparation.
        if (clipper.order == order)
        {
            clipper.setThreshold (thresholdSmoother.getNextValue());
            clipper.setSoftClip (soft);
            clipper.process (context);
        }

        if (oversampledClipper.order == order)
        {
            oversampledClipper.setThreshold (thresholdSmoother.getNextValue());
            oversampledClipper.setSoftClip (soft);
            oversampledClipper.process (context);
        }

        // Final hard clip at the plain rate.
        clipper.setThreshold (thresholdSmoother.getNextValue());
        clipper.setSoftClip (false);
        clipper.process (context);
    }

    buffer.applyGain (0, numSamples, juce::Decibels::decibelsToGain (outputGainValue->load()));

    // Reported only on change, so the host is not told the same latency every block.
    const auto latency = order >= 1 ? oversampledClipper.getLatencyInSamples() : 0;

    if (latency != lastReportedLatency)
    {
        setLatencySamples (latency);

        juce::MessageManager::callAsync ([l = latency, k = order]
                                         {
                                             juce::Logger::writeToLog ("[Quorvane] Latency updated (samples): " + juce::String (l)
                                                                       + ", OS factor=" + juce::String (k));
                                         });
        lastReportedLatency = latency;
    }
}

double QuorvaneAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuorvaneAudioProcessor::acceptsMidi() const { return false; }
bool QuorvaneAudioProcessor::producesMidi() const { return false; }
bool QuorvaneAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QuorvaneAudioProcessor::createEditor() { return new WrappedQuorvaneAudioProcessorEditor (*this); }
bool QuorvaneAudioProcessor::hasEditor() const { return true; }

int QuorvaneAudioProcessor::getNumPrograms() { return 1; }
int QuorvaneAudioProcessor::getCurrentProgram() { return 0; }
void QuorvaneAudioProcessor::setCurrentProgram (int) {}
const juce::String QuorvaneAudioProcessor::getProgramName (int) { return {}; }
void QuorvaneAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void QuorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Saves the whole value tree as XML in the framework's binary wrapper.
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Restores only when the root tag matches this tree's type. Other data is ignored, and the
    // current values stay.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

// Accepts only mono or stereo, with the input matching the output. processBlock therefore always
// sees equal input and output channel counts.
bool QuorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host's entry point; each call makes an independent processor, and only the first one
    // installs the logger.
    return new QuorvaneAudioProcessor();
}
