#include "EncryptedFileLogger.h"

EncryptedFileLogger::EncryptedFileLogger (const juce::File& file, const juce::String& welcomeMessage, long long maxInitialFileSizeBytes)
    : logFile (file)
{
    juce::ignoreUnused (welcomeMessage, maxInitialFileSizeBytes);
}

EncryptedFileLogger::~EncryptedFileLogger() = default;

void EncryptedFileLogger::logMessage (const juce::String& message)
{
    juce::ignoreUnused (message);
}
