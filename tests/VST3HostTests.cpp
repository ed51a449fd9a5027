/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and checks it the way a host sees it.
 * The checks cover the moduleinfo.json inside the bundle, the description, buses and parameter
 * IDs, and the latency reported once oversampling has run. They also cover output that must match
 * the processor class built directly, a saved state restored into the same and a fresh instance,
 * repeated preparations, and parameter changes on the message thread while another thread
 * processes. Each test gets its own instances from loadPlugin. Values the controller reports back
 * arrive asynchronously, so tests pump the message loop with TestHelpers::runMessageLoopFor before
 * reading them.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginProcessor.h"
#include "helpers/MessageLoop.h"

#include <atomic>
#include <cmath>
#include <regex>
#include <thread>

namespace
{
    // The bundle path comes from a definition the build supplies.
    const juce::File bundle { QUORVANE_VST3_BUNDLE };

    // Fails the test and returns null unless the bundle lists exactly one plug-in. A failed
    // creation is reported with JUCE's error text, so callers still ASSERT_NE on the result before
    // using it.
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());

        if (types.size() != 1)
        {
            ADD_FAILURE() << "the bundle lists " << types.size() << " plug-ins: " << bundle.getFullPathName();
            return {};
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Accepts only zero and normal floats, so a subnormal, infinite or NaN sample counts as a
    // failure.
    bool isSound (float x)
    {
        const auto kind = std::fpclassify (x);
        return kind == FP_ZERO || kind == FP_NORMAL;
    }

    // Fills every channel with white noise of the given peak level.
    void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float level)
    {
        // nextFloat() lies in [0, 1), so each sample falls in [-level, level).
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * level);
    }

    // Normalised values in the order getParameters() lists them, the host's bypass included.
    juce::Array<float> parameterValues (juce::AudioProcessor& processor)
    {
        juce::Array<float> values;

        for (auto* parameter : processor.getParameters())
            values.add (parameter->getValue());

        return values;
    }
} // namespace

//==============================================================================
TEST (VST3Host, ModuleInfoDescribesTheFactoryAndItsThreeClasses)
{
    const auto file = bundle.getChildFile ("Contents/Resources/moduleinfo.json");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // The SDK's module-info writer leaves a comma after the last member of each object and list.
    const auto text = std::regex_replace (file.loadFileAsString().toStdString(), std::regex (",(\\s*[}\\]])"), "$1");
    // The pattern drops a comma only where whitespace and then } or ] follow, so a comma, a
    // newline and a closing brace become just the newline and the brace, while commas between
    // members stay.
    const auto info = juce::JSON::parse (juce::String (text));
    ASSERT_TRUE (info.isObject()) << "moduleinfo.json does not parse";

    EXPECT_EQ (info["Name"].toString(), juce::String ("Quorvane"));
    EXPECT_EQ (info["Version"].toString(), juce::String ("1.0.3"));

    const auto factory = info["Factory Info"];
    EXPECT_EQ (factory["Vendor"].toString(), juce::String ("Tolmar Audio"));
    EXPECT_TRUE (factory["URL"].toString().isEmpty());
    EXPECT_TRUE (factory["E-Mail"].toString().isEmpty());
    EXPECT_TRUE ((bool) factory["Flags"]["Unicode"]);

    const struct
    {
        const char* cid;
        const char* category;
        juce::StringArray subCategories;
    } expected[] = {
        { "ABCDEF019182FAEB546C6D725172766E", "Audio Module Class", { "Fx", "Dynamics" } },
        { "ABCDEF011234ABCD546C6D725172766E", "Component Controller Class", { "Fx", "Dynamics" } },
        { "ABCDEF01C0DEF00D546C6D725172766E", "Plugin Compatibility Class", {} },
    };

    const auto* classes = info["Classes"].getArray();
    ASSERT_NE (classes, nullptr);
    ASSERT_EQ (classes->size(), 3);

    // Classes are matched by CID, so their order in the file does not matter, and a class without
    // Sub Categories reads as an empty list.
    for (const auto& e : expected)
    {
        const auto* match = std::find_if (classes->begin(), classes->end(), [&] (const juce::var& c) { return c["CID"].toString() == e.cid; });
        ASSERT_NE (match, classes->end()) << "no class " << e.cid;

        const auto& c = *match;
        EXPECT_EQ (c["Category"].toString(), juce::String (e.category)) << e.cid;
        EXPECT_EQ (c["Name"].toString(), juce::String ("Quorvane")) << e.cid;
        EXPECT_EQ (c["Vendor"].toString(), juce::String ("Tolmar Audio")) << e.cid;
        EXPECT_EQ (c["Version"].toString(), juce::String ("1.0.3")) << e.cid;
        EXPECT_EQ (c["SDKVersion"].toString(), juce::String ("VST 3.7.12")) << e.cid;
        EXPECT_EQ ((int) c["Class Flags"], 0) << e.cid;
        EXPECT_EQ ((juce::int64) c["Cardinality"], (juce::int64) 0x7fffffff) << e.cid << ": many instances";

        juce::StringArray subCategories;

        if (const auto* list = c["Sub Categories"].getArray())
            for (const auto& s : *list)
                subCategories.add (s.toString());

        EXPECT_EQ (subCategories, e.subCategories) << e.cid << ": " << subCategories.joinIntoString ("|");
    }
}

TEST (VST3Host, DescribesThePlugInAndListsSixParametersThenTheHostBypass)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    ASSERT_EQ (types.size(), 1);

    const auto& d = *types[0];
    EXPECT_EQ (d.name, juce::String ("Quorvane"));
    EXPECT_EQ (d.manufacturerName, juce::String ("Tolmar Audio"));
    // The description joins the sub categories with a bar, the same two the module info lists for
    // the audio and controller classes.
    EXPECT_EQ (d.category, juce::String ("Fx|Dynamics"));
    EXPECT_EQ (d.version, juce::String ("1.0.3"));
    EXPECT_EQ (d.pluginFormatName, juce::String ("VST3"));
    EXPECT_FALSE (d.isInstrument);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    // The buses are known once an instance exists.
    const auto described = plugin->getPluginDescription();
    EXPECT_EQ (described.numInputChannels, 2);
    EXPECT_EQ (described.numOutputChannels, 2);
    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (plugin->getName(), juce::String ("Quorvane"));
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());

    const auto& params = plugin->getParameters();
    // Six parameters of the plug-in's own, then the bypass parameter that the hosting wrapper
    // adds.
    ASSERT_EQ (params.size(), 7);

    const char* ids[] = { "threshold", "clipMode", "oversampling", "bypass", "inputGain", "outputGain" };
    const char* names[] = { "Threshold", "Clip Mode", "Oversampling", "Bypass", "Input Gain", "Output Gain" };

    // Index 3 is the plug-in's own bypass, distinct from the host's bypass at index 6, though both
    // show the name Bypass.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (params[i]->getName (64), juce::String (names[i])) << "parameter " << i;

        // The host knows each parameter by a 31-bit hash of its ID.
        const auto hostId = juce::String ((juce::uint32) juce::String (ids[i]).hashCode() & 0x7fffffffu);
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), hostId) << ids[i];
    }

    EXPECT_EQ (plugin->getBypassParameter(), params[6]) << "the host's own bypass comes last";
    EXPECT_EQ (params[6]->getName (64), juce::String ("Bypass"));
}

TEST (VST3Host, ReportsLatencyZeroThen43OnceOversamplingRuns)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    // Index 2 is the oversampling switch, by the ID order checked in the test above; 1.0 turns it
    // on.
    plugin->getParameters()[2]->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    // The latency is only expected to change after a block has run with the switch on.
    plugin->processBlock (buffer, midi);

    // The plug-in announces the change with a component restart that reaches the host asynchronously.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    // Polls every 10 ms for up to 5 s rather than sleeping a fixed time, so a slow machine still
    // passes and a fast one stops early.
    while (plugin->getLatencySamples() != 43 && juce::Time::getMillisecondCounter() < deadline)
        TestHelpers::runMessageLoopFor (10);

    EXPECT_EQ (plugin->getLatencySamples(), 43);
    plugin->releaseResources();
}

TEST (VST3Host, HostedOutputEqualsTheDirectlyBuiltProcessors)
{
    const struct
    {
        float threshold;
        bool hard, oversampling;
        float inputGainDb, outputGainDb;
    } cases[] = {
        { 0.3f, true, false, 6.0f, -2.0f },
        { 0.6f, false, false, 0.0f, 3.0f },
        { 0.45f, false, true, 9.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Labels every failure inside this iteration with its case.
        SCOPED_TRACE (juce::String (c.threshold) + (c.hard ? " hard" : " soft") + (c.oversampling ? " 16x" : " plain"));

        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        QuorvaneAudioProcessor direct;

        // Plain values in the order threshold, clip mode, oversampling, bypass, input gain, output
        // gain; the bypass stays off so both sides really process.
        const float plainValues[] = { c.threshold, c.hard ? 1.0f : 0.0f, c.oversampling ? 1.0f : 0.0f, 0.0f, c.inputGainDb, c.outputGainDb };

        for (int i = 0; i < 6; ++i)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (direct.getParameters()[i]);
            // Both sides get the same normalised value, converted through the direct processor's
            // own range, so a skewed range cannot make their settings differ.
            const auto normalised = parameter->convertTo0to1 (plainValues[i]);
            parameter->setValueNotifyingHost (normalised);
            plugin->getParameters()[i]->setValueNotifyingHost (normalised);
        }

        plugin->prepareToPlay (48000.0, 512);
        direct.prepareToPlay (48000.0, 512);

        // A fixed seed, plus a copy of each hosted block, gives both processors the same noise
        // with peaks up to 1.5.
        juce::Random random (11);
        juce::AudioBuffer<float> hosted (2, 512), expected (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < 30; ++block)
        {
            fillWithNoise (hosted, random, 1.5f);
            expected.makeCopyOf (hosted);

            plugin->processBlock (hosted, midi);
            direct.processBlock (expected, midi);

            // ASSERT_EQ on floats demands bit-identical output and stops the case at the first
            // difference.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_EQ (hosted.getSample (ch, i), expected.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
        }

        plugin->releaseResources();
    }
}

TEST (VST3Host, StateSavedFromOneInstanceRestoresIntoAnotherExactly)
{
    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    juce::Random random (21);

    // Random values for every parameter, the host's bypass included; switches get off or on.
    const auto randomise = [&random] (juce::AudioPluginInstance& instance)
    {
        // Two-step parameters get exactly 0 or 1, so their restored values compare exactly; the
        // rest take any value in [0, 1).
        for (auto* parameter : instance.getParameters())
            parameter->setValueNotifyingHost (parameter->getNumSteps() == 2 ? (random.nextBool() ? 1.0f : 0.0f) : random.nextFloat());

        // Lets the changes reach the controller before the values are read or the state is saved.
        TestHelpers::runMessageLoopFor (20);
    };

    const auto restore = [] (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int) state.getSize());
        TestHelpers::runMessageLoopFor (50); // the controller reports the restored values back
    };

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));

        randomise (*first);
        const auto values = parameterValues (*first);

        juce::MemoryBlock saved;
        first->getStateInformation (saved);

        // Randomising again before the restore means the restore has to change the values rather
        // than find them already in place.
        randomise (*first);
        restore (*first, saved);
        restore (*second, saved);

        for (auto* instance : { first.get(), second.get() })
        {
            const auto which = instance == first.get() ? "same instance" : "other instance";
            const auto restored = parameterValues (*instance);
            ASSERT_EQ (restored.size(), values.size());

            // The values travel as decimal text, which keeps them to within float rounding.
            for (int i = 0; i < values.size(); ++i)
                EXPECT_NEAR (restored[i], values[i], 1.0e-6f) << which << ", parameter " << i << " (" << instance->getParameters()[i]->getName (64) << ")";

            juce::MemoryBlock readBack;
            instance->getStateInformation (readBack);
            // Saving right after a restore must give the same bytes, on the instance that saved
            // them and on the other one.
            EXPECT_EQ (readBack, saved) << which << ": the state read back differs";
        }
    }
}

TEST (VST3Host, SurvivesPreparationsAtEveryRateAndBlockSizeWithSoundOutput)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    juce::Random random (31);
    juce::MidiBuffer midi;
    const auto& params = plugin->getParameters();

    // 2 × 3 × 5 = 30 preparations in all; the first pass releases before each one.
    for (const auto withRelease : { true, false })
        for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
            for (const auto blockSize : { 64, 128, 256, 512, 1024 })
            {
                if (withRelease)
                    plugin->releaseResources();

                // Changes of rate and block size without a release in between count as well.
                plugin->prepareToPlay (sampleRate, blockSize);

                // Indices 3 and 6, the two bypasses, are left alone so every block passes through
                // the processing.
                params[0]->setValueNotifyingHost (random.nextFloat());
                params[1]->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
                params[2]->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
                params[4]->setValueNotifyingHost (random.nextFloat());
                params[5]->setValueNotifyingHost (random.nextFloat());

                juce::AudioBuffer<float> buffer (2, blockSize);

                for (int block = 0; block < 8; ++block)
                {
                    fillWithNoise (buffer, random, 2.0f);
                    buffer.setSample (0, 0, 1.0e-39f); // a subnormal input must not survive

                    plugin->processBlock (buffer, midi);

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            ASSERT_TRUE (isSound (buffer.getSample (ch, i)))
                                << sampleRate << " Hz, block " << blockSize << (withRelease ? "" : " (no release)") << ": "
                                << buffer.getSample (ch, i) << " at channel " << ch << ", sample " << i;
                }
            }

    plugin->releaseResources();
}

TEST (VST3Host, ParameterChangesOnTheMessageThreadWhileAnotherThreadProcesses)
{
    // Blocks of 32 samples make the audio thread call processBlock many times within the 1.5 s
    // window.
    auto plugin = loadPlugin (48000.0, 32);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 32);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> unsound { false };

    // The thread captures everything by reference. running is cleared and the thread joined before
    // any of it leaves scope or the plug-in is released.
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> buffer (2, 32);
                           juce::MidiBuffer midi;
                           juce::Random random (41);

                           while (running.load())
                           {
                               fillWithNoise (buffer, random, 1.0f);
                               plugin->processBlock (buffer, midi);

                               // Only infinities and NaN count here, unlike isSound above;
                               // subnormals go unchecked in this test.
                               for (int ch = 0; ch < 2; ++ch)
                                   for (int i = 0; i < 32; ++i)
                                       if (! std::isfinite (buffer.getSample (ch, i)))
                                           unsound = true;

                               ++blocks;
                           }
                       });

    juce::Random random (43);
    const auto& params = plugin->getParameters();
    const auto end = juce::Time::getMillisecondCounter() + 1500;

    while (juce::Time::getMillisecondCounter() < end)
    {
        // Everything but the host's bypass, which would stop the calls into the plug-in.
        for (int i = 0; i < 6; ++i)
            params[i]->setValueNotifyingHost (random.nextFloat());

        // Pumping the message loop lets the asynchronous parameter traffic flow while the audio
        // thread keeps processing.
        TestHelpers::runMessageLoopFor (2);
    }

    running = false;
    audio.join();

    // More than 100 blocks shows that the two threads actually overlapped for a while.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_FALSE (unsound.load());
    plugin->releaseResources();
}
