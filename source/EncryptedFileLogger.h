#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include "BuildSettings.h"

//==============================================================================
/**
    The diagnostic log: a header line, then one enciphered, hex-encoded record per line.

    A record is the Blowfish (ECB) encryption of: the text's UTF-8 byte count as a big-endian
    32-bit integer, the text ("timestamp message"), and zero bytes up to a multiple of 8.

    Several processes may append to the same file at once, so each record reaches the file
    through one write to a descriptor opened in append mode, which the system keeps whole. A
    write cut short (a full disk, a file size limit) loses its own record only: the next record
    written starts with the line feed that the cut one lacked.
    Nothing here ever reports a failure: the host must never be disturbed by the log.
*/
class EncryptedFileLogger final : public juce::Logger
{
public:
    EncryptedFileLogger (const juce::File& file, const juce::String& welcomeMessage, long long maxInitialFileSizeBytes);
    ~EncryptedFileLogger() override;

    void logMessage (const juce::String& message) override;

    //==============================================================================
    /** Whether the file's first line, trimmed of surrounding white space, is our header line. */
    static bool hasOurHeader (const juce::File& file);

    /** Cuts a file longer than maxBytes down to a new header line and its newest whole lines,
        at most three quarters of maxBytes. */
    static void trimToTailBytes (const juce::File& file, long long maxBytes);

    /** The current local time as "YYYY-MM-DD hh:mm:ss.mmm". */
    static juce::String timestamp();

    /** Lowercase hex, two digits per byte, high nibble first. */
    static juce::String toHex (const unsigned char* data, unsigned long size);

    static constexpr const char* headerLine = "=== Quorvane Encrypted Log v1 ===";

private:
    static_assert (sizeof (BuildSettings::logKey) == 19, "the log key is 19 bytes");
    static constexpr const unsigned char (&kKey)[19] = BuildSettings::logKey;

    juce::BlowFish cipher;
    juce::File logFile;

    // Held for the whole of each record: lines come from the constructing, preparing and message threads.
    juce::CriticalSection lock;

    // Whether this logger's last write was cut short inside a line; guarded by lock.
    bool lineLeftOpen = false;

    // No leak detector: the process-wide instance is never deleted, by design.
    JUCE_DECLARE_NON_COPYABLE (EncryptedFileLogger)
};
