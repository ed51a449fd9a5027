#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

//==============================================================================
/** The diagnostic log: one enciphered, hex-encoded record per line. */
class EncryptedFileLogger final : public juce::Logger
{
public:
    EncryptedFileLogger (const juce::File& file, const juce::String& welcomeMessage, long long maxInitialFileSizeBytes);
    ~EncryptedFileLogger() override;

    void logMessage (const juce::String& message) override;

private:
    juce::File logFile;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EncryptedFileLogger)
};
