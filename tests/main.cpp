#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every test process gets a home folder of its own, so the diagnostic log and anything else
    // the plug-in writes for the user lands in a fresh, temporary place.
    std::string homeTemplate = (std::filesystem::temp_directory_path() / "quorvane-test-home-XXXXXX").string();
    const char* home = ::mkdtemp (homeTemplate.data());

    if (home == nullptr)
        return 1;

    ::setenv ("HOME", home, 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    int result = 0;

    {
        // The framework's message manager and desktop, as a host would have them.
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
