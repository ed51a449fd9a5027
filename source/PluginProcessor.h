#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "RingBuffer.h"
#include "Waveshaper.h"

#include <atomic>
#include <memory>

//==============================================================================
/** The plug-in's audio processor: six parameters, two clipping stages and the ring that feeds
    the editor's waveform display. */
class QuorvaneAudioProcessor final : public juce::AudioProcessor
{
public:
    QuorvaneAudioProcessor();
    ~QuorvaneAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Parameter IDs, as the host and the saved state know them.
    struct ParameterIDs
    {
        static constexpr const char* threshold = "threshold";
        static constexpr const char* clipMode = "clipMode";
        static constexpr const char* oversampling = "oversampling";
        static constexpr const char* bypass = "bypass";
        static constexpr const char* inputGain = "inputGain";
        static constexpr const char* outputGain = "outputGain";
    };

    // The threshold in dB as the clipping passes use it; starts at +1 dB.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> thresholdSmoother { 1.0f };

    juce::AudioProcessorValueTreeState parameters;

    // Written by the audio thread, read by the editor's display on its render thread.
    std::shared_ptr<RingBuffer<float>> ringBuffer;

    Waveshaper<float> clipper { 0 };
    Waveshaper<float> oversampledClipper { 4 };

    int lastReportedLatency = -1;
    int lastOversamplingOrder = -1;
    int preparedMaxBlockSize = 0;
    bool blockSizeWarningIssued = false;

private:
    // The parameters' raw values, looked up once; written by the message thread (editor,
    // automation, state restore), read by the audio thread once per block.
    std::atomic<float>* const thresholdValue;
    std::atomic<float>* const clipModeValue;
    std::atomic<float>* const oversamplingValue;
    std::atomic<float>* const bypassValue;
    std::atomic<float>* const inputGainValue;
    std::atomic<float>* const outputGainValue;

    // Channel count the stages were last prepared for; no clipping pass runs on more.
    int preparedNumChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessor)
};
