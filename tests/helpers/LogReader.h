#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include "BuildSettings.h"

#include <optional>
#include <string>
#include <vector>

//==============================================================================
// Reads the diagnostic log back the way a support engineer holding the key would: splits the file
// into lines, checks the header, and deciphers every record line on its own.
namespace LogReader
{
    inline constexpr const char* header = "=== Quorvane Encrypted Log v1 ===";

    struct Record
    {
        std::string line;             // the hex line as found in the file
        std::vector<unsigned char> plain; // the deciphered block
        juce::uint32 length = 0;      // L, the text's byte count
        std::string text;             // the L text bytes
        std::string timestamp;        // the first 23 characters of the text
        std::string message;          // what follows the timestamp and its space
    };

    inline int hexDigit (char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';

        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;

        return -1; // upper case or anything else is not ours
    }

    /** Deciphers one record line; an empty result when the line is not a well-formed record. */
    inline std::optional<Record> decipher (const std::string& line)
    {
        if (line.empty() || line.size() % 16 != 0)
            return std::nullopt;

        Record record;
        record.line = line;

        for (size_t i = 0; i < line.size(); i += 2)
        {
            const auto high = hexDigit (line[i]), low = hexDigit (line[i + 1]);

            if (high < 0 || low < 0)
                return std::nullopt;

            record.plain.push_back ((unsigned char) (high * 16 + low));
        }

        const juce::BlowFish cipher (BuildSettings::logKey, (int) sizeof (BuildSettings::logKey));

        for (size_t group = 0; group < record.plain.size(); group += 8)
        {
            auto* bytes = record.plain.data() + group;
            auto left = juce::ByteOrder::bigEndianInt (bytes);
            auto right = juce::ByteOrder::bigEndianInt (bytes + 4);
            cipher.decrypt (left, right);

            for (int i = 0; i < 4; ++i)
            {
                bytes[i] = (unsigned char) (left >> (24 - 8 * i));
                bytes[4 + i] = (unsigned char) (right >> (24 - 8 * i));
            }
        }

        record.length = juce::ByteOrder::bigEndianInt (record.plain.data());

        // N is the smallest multiple of 8 that holds L + 4 bytes, and the rest is zeros.
        if (((size_t) record.length + 11) / 8 * 8 != record.plain.size())
            return std::nullopt;

        for (auto i = 4 + (size_t) record.length; i < record.plain.size(); ++i)
            if (record.plain[i] != 0)
                return std::nullopt;

        record.text.assign (record.plain.begin() + 4, record.plain.begin() + 4 + record.length);

        if (record.text.size() < 24 || record.text[23] != ' ')
            return std::nullopt;

        record.timestamp = record.text.substr (0, 23);
        record.message = record.text.substr (24);
        return record;
    }

    struct Contents
    {
        bool exists = false;
        std::string raw;
        std::vector<std::string> lines;   // split at line feeds; the last one if the file ends without one
        bool endsWithLineFeed = false;
        std::vector<Record> records;      // every line after the first, deciphered
        std::vector<std::string> badLines; // lines after the first that are not records
    };

    inline Contents read (const juce::File& file)
    {
        Contents contents;
        contents.exists = file.existsAsFile();

        juce::MemoryBlock data;

        if (! contents.exists || ! file.loadFileAsData (data))
            return contents;

        contents.raw.assign (static_cast<const char*> (data.getData()), data.getSize());
        contents.endsWithLineFeed = ! contents.raw.empty() && contents.raw.back() == '\n';

        size_t start = 0;

        while (start < contents.raw.size())
        {
            auto end = contents.raw.find ('\n', start);

            if (end == std::string::npos)
                end = contents.raw.size();

            contents.lines.push_back (contents.raw.substr (start, end - start));
            start = end + 1;
        }

        for (size_t i = 1; i < contents.lines.size(); ++i)
        {
            if (auto record = decipher (contents.lines[i]))
                contents.records.push_back (std::move (*record));
            else
                contents.badLines.push_back (contents.lines[i]);
        }

        return contents;
    }

    inline std::vector<std::string> messages (const Contents& contents)
    {
        std::vector<std::string> result;

        for (const auto& record : contents.records)
            result.push_back (record.message);

        return result;
    }
} // namespace LogReader
