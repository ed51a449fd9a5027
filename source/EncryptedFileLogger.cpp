#include "EncryptedFileLogger.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Writes data to the file in one write() on a descriptor opened in append mode. The system
    // moves to the end of the file and writes as one step, so records appended by several
    // processes at once never overwrite or split each other. Returns how many bytes reached the
    // file: fewer than size when a full disk or a file size limit cut the write short.
    size_t appendInOneWrite (const juce::File& file, const void* data, size_t size, int extraOpenFlags = 0)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(),
                                O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | extraOpenFlags,
                                0644);

        if (fd < 0)
            return 0;

        ssize_t written = -1;

        do
        {
            written = ::write (fd, data, size);
        } while (written < 0 && errno == EINTR);

        ::close (fd);
        return written > 0 ? (size_t) written : 0;
    }

    void writeBigEndian (juce::uint32 value, unsigned char* dest) noexcept
    {
        dest[0] = (unsigned char) (value >> 24);
        dest[1] = (unsigned char) (value >> 16);
        dest[2] = (unsigned char) (value >> 8);
        dest[3] = (unsigned char) value;
    }
} // namespace

//==============================================================================
EncryptedFileLogger::EncryptedFileLogger (const juce::File& file, const juce::String& welcomeMessage, long long maxInitialFileSizeBytes)
    : cipher (kKey, (int) sizeof (kKey)),
      logFile (file)
{
    logFile.getParentDirectory().createDirectory();

    if (logFile.exists() && ! hasOurHeader (logFile))
        logFile.deleteFile();

    if (maxInitialFileSizeBytes >= 1)
        trimToTailBytes (logFile, maxInitialFileSizeBytes);

    // Only the process that creates the file writes its header, so two processes starting at
    // once cannot both put one in.
    if (! logFile.exists())
    {
        const auto header = juce::String (headerLine) + "\n";
        appendInOneWrite (logFile, header.toRawUTF8(), header.getNumBytesAsUTF8(), O_EXCL);
    }

    logMessage (welcomeMessage);
}

EncryptedFileLogger::~EncryptedFileLogger() = default;

void EncryptedFileLogger::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);

    const auto text = timestamp() + " " + message;
    const auto textBytes = text.getNumBytesAsUTF8();
    const auto blockSize = ((textBytes + 11) / 8) * 8;

    juce::HeapBlock<unsigned char> block (blockSize, true);
    writeBigEndian ((juce::uint32) textBytes, block);
    memcpy (block + 4, text.toRawUTF8(), textBytes);

    for (size_t group = 0; group < blockSize; group += 8)
    {
        auto left = juce::ByteOrder::bigEndianInt (block + group);
        auto right = juce::ByteOrder::bigEndianInt (block + group + 4);
        cipher.encrypt (left, right);
        writeBigEndian (left, block + group);
        writeBigEndian (right, block + group + 4);
    }

    // A record cut short left the file inside a line: this record ends that line first, in the
    // same write, so that it stands on a line of its own and only the cut one is lost.
    const auto line = (lineLeftOpen ? "\n" : "") + toHex (block, (unsigned long) blockSize) + "\n";
    const auto* bytes = line.toRawUTF8();
    const auto written = appendInOneWrite (logFile, bytes, line.getNumBytesAsUTF8());

    if (written > 0)
        lineLeftOpen = bytes[written - 1] != '\n';
}

//==============================================================================
bool EncryptedFileLogger::hasOurHeader (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    return in.readNextLine().trim() == headerLine;
}

void EncryptedFileLogger::trimToTailBytes (const juce::File& file, long long maxBytes)
{
    if (! file.exists() || file.getSize() <= maxBytes)
        return;

    const auto keep = (3 * maxBytes) / 4;

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return;

    const auto size = (long long) data.getSize();
    const auto* bytes = static_cast<const char*> (data.getData());

    // The file may have shrunk since its size was taken (another process trimmed it meanwhile).
    const auto cut = size > keep ? size - keep : 0;

    // The tail holds whole lines only: it starts after the first line feed at or after the cut.
    auto tailStart = size;

    for (auto i = cut; i < size; ++i)
    {
        if (bytes[i] == '\n')
        {
            tailStart = i + 1;
            break;
        }
    }

    juce::MemoryBlock trimmed;
    trimmed.append (headerLine, strlen (headerLine));
    trimmed.append ("\n", 1);
    trimmed.append (bytes + tailStart, (size_t) (size - tailStart));

    file.replaceWithData (trimmed.getData(), trimmed.getSize());
}

juce::String EncryptedFileLogger::timestamp()
{
    const auto now = juce::Time::getCurrentTime();
    return now.formatted ("%Y-%m-%d %H:%M:%S") + "." + juce::String (now.getMilliseconds()).paddedLeft ('0', 3);
}

juce::String EncryptedFileLogger::toHex (const unsigned char* data, unsigned long size)
{
    static constexpr char digits[] = "0123456789abcdef";

    juce::HeapBlock<char> text (size * 2 + 1);

    for (unsigned long i = 0; i < size; ++i)
    {
        text[i * 2] = digits[data[i] >> 4];
        text[i * 2 + 1] = digits[data[i] & 0x0f];
    }

    text[size * 2] = 0;
    return juce::String (text.get());
}
