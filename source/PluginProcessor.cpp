#include "PluginProcessor.h"

#include "EncryptedFileLogger.h"
#include "PluginEditor.h"
#include "ProductInfo.h"

namespace
{
    // The first processor of the process installs the diagnostic logger; it stays installed.
    void installProcessWideLogger()
    {
        static const bool installed = []
        {
            auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Application Support")
                              .getChildFile (CompanyName)
                              .getChildFile (ProductName)
                              .getChildFile ("Logs");
            folder.createDirectory();

            juce::Logger::setCurrentLogger (new EncryptedFileLogger (folder.getChildFile ("Quorvane Log.txt"),
                                                                     "Session start",
                                                                     5242880));
            return true;
        }();

        juce::ignoreUnused (installed);
    }
} // namespace

//==============================================================================
QuorvaneAudioProcessor::QuorvaneAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("QuorvaneParams"), createParameterLayout())
{
    installProcessWideLogger();
    juce::Logger::writeToLog ("[Quorvane] Processor constructed");
    ringBuffer = std::make_shared<RingBuffer<float>> (1, 8192, std::function<void (const juce::String&)>());
}

QuorvaneAudioProcessor::~QuorvaneAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout QuorvaneAudioProcessor::createParameterLayout()
{
    const auto linear = [] (float start, float end) { return juce::NormalisableRange<float> (start, end, 0.0f, 1.0f, false); };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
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
    // TODO (engine): prepare the stages, report latency, reset the smoother, clear the ring.
    juce::ignoreUnused (sampleRate, samplesPerBlock);
}

void QuorvaneAudioProcessor::releaseResources() {}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // TODO (engine): the block road.
    juce::ignoreUnused (buffer, midiMessages);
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
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void QuorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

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
    return new QuorvaneAudioProcessor();
}
