/*
 * Tests the encrypted log file through its writer, through separate writer programs and through
 * the audio processor and a plugin scan, then reads each file back with LogReader and checks the
 * header line, record layout, timestamps, trimming and how failures are handled. Most tests build
 * a file in a fresh folder, let an EncryptedFileLogger or a child program write to it, and compare
 * the deciphered records with the expected messages. Loggers are created in inner scopes so they
 * are destroyed before the file is read back. Writer programs run under an emulator when one is
 * configured, and several tests fork or start them as child processes to get separate writers or
 * other users.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "EncryptedFileLogger.h"
#include "PluginProcessor.h"
#include "helpers/LogReader.h"
#include "helpers/MessageLoop.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


namespace
{
    // 5 × 1024 × 1024 bytes; every logger here gets this as its size limit, and the trimming cases
    // are built around it.
    constexpr long long fiveMiB = 5242880;
    // The first line every accepted log file must carry, taken from the reader so the two cannot
    // disagree.
    const std::string header = LogReader::header;

    juce::File homeFolder()
    {
        // Every path the tests use is built under this folder, including the one the processor
        // logs to.
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // Where the installed logger writes: the user's application-data folder, then our sub-path.
    juce::File processWideLogFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Application Support")
            .getChildFile ("Tolmar Audio")
            .getChildFile ("Quorvane")
            .getChildFile ("Logs")
            .getChildFile ("Quorvane Log.txt");
    }

    // A fresh folder under the test's temporary home, for a log file of one case.
    juce::File freshLogFile (const juce::String& caseName)
    {
        // Spaces become underscores so each case name gives one folder, and the folder is deleted
        // first so no case sees another run's file.
        auto folder = homeFolder().getChildFile ("cases").getChildFile (caseName.replaceCharacter (' ', '_'));
        folder.deleteRecursively();
        folder.createDirectory();
        return folder.getChildFile ("Quorvane Log.txt");
    }

    void writeRaw (const juce::File& file, const std::string& bytes)
    {
        file.getParentDirectory().createDirectory();
        // A fatal assertion in this void helper only returns from the helper; the calling test
        // keeps going and fails later on the missing file.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
    }

    std::string describe (const LogReader::Contents& contents)
    {
        // Builds a failure message: the line count, then each line as its deciphered message in
        // brackets or, when it does not decipher, its first 60 characters.
        std::string text = std::to_string (contents.lines.size()) + " lines:";

        for (const auto& line : contents.lines)
        {
            const auto record = LogReader::decipher (line);
            text += "\n  " + (record ? "[" + record->message + "]" : line.substr (0, 60));
        }

        return text;
    }

    // The command that starts a program of this build. A cross build's programs are not for this
    // machine's kernel: they start under the emulator that runs the tests.
    std::vector<std::string> programCommand (std::vector<std::string> programAndArguments)
    {
#ifdef QUORVANE_PROGRAM_EMULATOR
        // With a configured emulator, the emulator becomes the program and the real program shifts
        // to its first argument.
        programAndArguments.insert (programAndArguments.begin(), QUORVANE_PROGRAM_EMULATOR);
#endif
        return programAndArguments;
    }

    juce::StringArray childProcessCommand (std::vector<std::string> programAndArguments)
    {
        // juce::ChildProcess takes a StringArray, so the emulator-prefixed command is copied into
        // one.
        juce::StringArray command;

        for (const auto& argument : programCommand (std::move (programAndArguments)))
            command.add (argument);

        return command;
    }

    using TestHelpers::runPostedMessages;
} // namespace

//==============================================================================
TEST (EncryptedFileLogger, RecordsCarryBigEndianLengthUtf8TextAndZeroPadding)
{
    // expectedBlockBytes is the deciphered block size and expectedHexDigits twice that, since each
    // byte becomes two hex digits.
    struct Case
    {
        const char* name;
        juce::String message;
        juce::uint32 expectedLength;   // timestamp (23) + space + the message's UTF-8 bytes
        size_t expectedBlockBytes;
        size_t expectedHexDigits;
    };

    // The block sizes equal 4 plus the length, rounded up to a multiple of 8: "Hello world!" gives
    // 24 + 12 = 36, and 4 + 36 = 40; one more byte gives 41, padded to 48. The empty message gives
    // 28, padded to 32; "Größe €" is 11 UTF-8 bytes, so 35 and 39, padded to 40; 1000 digits give
    // 1024 and 1028, padded to 1032.
    const std::vector<Case> cases {
        { "36-byte text fills 40 bytes exactly", "Hello world!", 36, 40, 80 },
        { "37-byte text takes 48 bytes", "Hello world!!", 37, 48, 96 },
        { "empty message", "", 24, 32, 64 },
        { "non-ASCII counts bytes", juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac"), 35, 40, 80 },
        { "long message", juce::String::repeatedString ("0123456789", 100), 1024, 1032, 2064 },
    };

    for (const auto& c : cases)
    {
        const auto file = freshLogFile (c.name);

        {
            // The inner scope ends the logger before the file is read, so nothing is still being
            // written.
            EncryptedFileLogger logger (file, "Session start", fiveMiB);
            logger.logMessage (c.message);
        }

        const auto contents = LogReader::read (file);
        // Header, welcome record and the case's record; describe lists what was actually found if
        // the count is wrong.
        ASSERT_EQ (contents.lines.size(), 3u) << c.name << "\n" << describe (contents);
        EXPECT_EQ (contents.lines[0], header) << c.name;
        EXPECT_TRUE (contents.endsWithLineFeed) << c.name;
        // Lines end in a bare line feed; no carriage return appears anywhere in the file.
        EXPECT_EQ (contents.raw.find ('\r'), std::string::npos) << c.name;
        ASSERT_TRUE (contents.badLines.empty()) << c.name << ": not a record: " << contents.badLines.front();
        ASSERT_EQ (contents.records.size(), 2u) << c.name;

        const auto& welcome = contents.records[0];
        EXPECT_EQ (welcome.message, "Session start") << c.name;
        EXPECT_EQ (welcome.length, 37u) << c.name;
        EXPECT_EQ (welcome.line.size(), 96u) << c.name;

        const auto& record = contents.records[1];
        EXPECT_EQ (record.message, c.message.toStdString()) << c.name;
        EXPECT_EQ (record.length, c.expectedLength) << c.name;
        // Ties the length to the UTF-8 byte count rather than the character count, which differ
        // for the non-ASCII case.
        EXPECT_EQ ((size_t) record.length, 24 + c.message.getNumBytesAsUTF8()) << c.name;
        EXPECT_EQ (record.plain.size(), c.expectedBlockBytes) << c.name;
        EXPECT_EQ (record.line.size(), c.expectedHexDigits) << c.name;
    }
}

TEST (EncryptedFileLogger, TimestampIsTheLocalTimeToTheMillisecond)
{
    // A zone far from UTC, with a quarter-hour offset, so that UTC or a wrong offset shows.
    ::setenv ("TZ", "QRV-5:45", 1);
    ::tzset();

    // The TZ variable set above stays in force until it is unset at the end of this test.
    const auto file = freshLogFile ("timestamp");
    // Matches "YYYY-MM-DD HH:MM:SS.mmm", each field captured for rebuilding the time.
    const std::regex form (R"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\.(\d{3}))");

    // Read before the logger exists, so every record's time must fall at or after it.
    const auto before = juce::Time::currentTimeMillis();

    {
        EncryptedFileLogger logger (file, "Session start", fiveMiB);

        for (int i = 0; i < 20; ++i)
        {
            logger.logMessage ("tick " + juce::String (i));
            // Spacing the records 3 ms apart gives the non-decreasing check below distinct times
            // to compare.
            juce::Thread::sleep (3);
        }
    }

    const auto after = juce::Time::currentTimeMillis();
    const auto contents = LogReader::read (file);
    // The welcome record plus the 20 ticks.
    ASSERT_EQ (contents.records.size(), 21u) << describe (contents);

    juce::int64 previous = 0;

    for (const auto& record : contents.records)
    {
        std::smatch m;
        ASSERT_TRUE (std::regex_match (record.timestamp, m, form)) << record.timestamp;

        // juce::Time counts months from zero, hence the minus one; the final true reads the fields
        // as local time, so a timestamp written in UTC or with a wrong offset would fall outside
        // the before–after window.
        const juce::Time local (std::stoi (m[1]), std::stoi (m[2]) - 1, std::stoi (m[3]),
                                std::stoi (m[4]), std::stoi (m[5]), std::stoi (m[6]), std::stoi (m[7]), true);
        const auto millis = local.toMilliseconds();

        EXPECT_GE (millis, before) << record.timestamp;
        EXPECT_LE (millis, after) << record.timestamp;
        // Records must appear in time order; equal milliseconds are allowed.
        EXPECT_GE (millis, previous) << record.timestamp;
        previous = millis;
    }

    // 4 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 3 characters, matching the pattern above.
    EXPECT_EQ (EncryptedFileLogger::timestamp().length(), 23);
    ::unsetenv ("TZ");
    ::tzset();
}

//==============================================================================
TEST (EncryptedFileLogger, StartTrimsAnOverlongFileToItsNewestWholeLines)
{
    // 5242881 bytes less the 3932160 kept leaves the cut at 1310721.
    constexpr size_t cut = 1310721;

    // lineFeedsNearCut lists where line feeds are placed around the cut; its front also bounds the
    // regular filler line feeds and its back starts the later ones.
    struct Case
    {
        const char* name;
        size_t size;
        std::vector<size_t> lineFeedsNearCut;
        bool lineFeedsAfter;      // more lines every 100 bytes after the last line feed near the cut
        long long expectedTail;   // where the kept tail begins; -1: the file stays as it was
    };

    // The kept tail starts just after the first line feed at or after the cut: a feed at cut gives
    // cut + 1, feeds at cut − 1 and cut + 70 give cut + 71. With no feed after the cut the tail
    // starts at the file size, so only the header is kept. For the double-size file the cut is 2 ×
    // 5242880 − 3932160, and its feed at cut + 5 gives cut + 6.
    const std::vector<Case> cases {
        { "exactly the limit stays", (size_t) fiveMiB, { cut - 1, cut + 70 }, true, -1 },
        { "cut inside a line keeps the lines after it", (size_t) fiveMiB + 1, { cut - 30, cut + 50 }, true, (long long) cut + 51 },
        { "a line beginning at the cut is dropped", (size_t) fiveMiB + 1, { cut - 1, cut + 70 }, true, (long long) cut + 71 },
        { "a line feed at the cut keeps what follows it", (size_t) fiveMiB + 1, { cut, cut + 90 }, true, (long long) cut + 1 },
        { "no line feed after the cut leaves the header alone", (size_t) fiveMiB + 1, { cut - 10 }, false, (long long) fiveMiB + 1 },
        { "a much longer file keeps under three quarters of the limit", (size_t) fiveMiB * 2, { (size_t) fiveMiB * 2 - 3932160 + 5 }, true,
          (long long) fiveMiB * 2 - 3932160 + 6 },
    };

    for (const auto& c : cases)
    {
        // Header, then lines of filler; the line feeds below the cut come every 100 bytes.
        std::string original (c.size, 'a');
        // The file begins with the header and its line feed, as a valid log would, so it is kept
        // and trimmed rather than started anew.
        original.replace (0, header.size(), header);
        original[header.size()] = '\n';

        // Filler line feeds every 100 bytes from byte 200 up to one step short of the first line
        // feed near the cut, so no extra feed lands between the cut and the placed ones.
        for (size_t i = 200; i + 100 < c.lineFeedsNearCut.front(); i += 100)
            original[i] = '\n';

        for (auto position : c.lineFeedsNearCut)
            original[position] = '\n';

        // Later line feeds continue every 100 bytes after the last placed one, so the kept tail is
        // made of whole lines.
        if (c.lineFeedsAfter)
            for (auto i = c.lineFeedsNearCut.back() + 100; i < c.size; i += 100)
                original[i] = '\n';

        const auto file = freshLogFile (c.name);
        writeRaw (file, original);

        // Constructing the logger alone does the trimming and appends the welcome record; the file
        // is read while it still lives.
        EncryptedFileLogger logger (file, "Session start", fiveMiB);

        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data)) << c.name;
        const std::string result (static_cast<const char*> (data.getData()), data.getSize());

        // A trimmed file is the header line followed directly by the original bytes from the tail
        // onward.
        const auto expectedPrefix = c.expectedTail < 0 ? original
                                                       : header + "\n" + original.substr ((size_t) c.expectedTail);

        ASSERT_GE (result.size(), expectedPrefix.size()) << c.name;
        EXPECT_TRUE (result.compare (0, expectedPrefix.size(), expectedPrefix) == 0)
            << c.name << ": kept " << result.size() << " bytes, expected " << expectedPrefix.size() << " and the welcome record";

        // After the kept bytes comes exactly the welcome record.
        const auto welcomeLine = result.substr (expectedPrefix.size());
        ASSERT_FALSE (welcomeLine.empty()) << c.name;
        EXPECT_EQ (welcomeLine.back(), '\n') << c.name;
        const auto welcome = LogReader::decipher (welcomeLine.substr (0, welcomeLine.size() - 1));
        ASSERT_TRUE (welcome.has_value()) << c.name << ": " << welcomeLine.substr (0, 60);
        EXPECT_EQ (welcome->message, "Session start") << c.name;

        if (c.expectedTail >= 0)
        {
            // Leaving out the header line and the welcome line, the kept bytes must stay below
            // 3932160, three quarters of the limit.
            EXPECT_LT (result.size() - header.size() - 1 - welcomeLine.size(), (size_t) (3 * fiveMiB / 4)) << c.name;
        }
    }
}

TEST (EncryptedFileLogger, StartKeepsOnlyFilesThatBeginWithTheHeaderLine)
{
    // One line of 64 hex digits; kept files are compared byte for byte, so it never has to
    // decipher.
    const std::string earlierRecord = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n";

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        bool kept;
    };

    // Blanks around the header and either line ending are accepted; a different letter case,
    // another version, a missing header or an empty file is not.
    const std::vector<Case> cases {
        { "header with trailing spaces", [&] (const juce::File& f) { writeRaw (f, header + "   \n" + earlierRecord); }, true },
        { "header ended by carriage return and line feed", [&] (const juce::File& f) { writeRaw (f, header + "\r\n" + earlierRecord); }, true },
        { "header ended by a carriage return alone", [&] (const juce::File& f) { writeRaw (f, header + "\r" + earlierRecord); }, true },
        { "header with leading blanks", [&] (const juce::File& f) { writeRaw (f, " \t" + header + "\n" + earlierRecord); }, true },
        { "header in other letter case", [&] (const juce::File& f) { writeRaw (f, "=== quorvane encrypted log v1 ===\n" + earlierRecord); }, false },
        { "header of another version", [&] (const juce::File& f) { writeRaw (f, "=== Quorvane Encrypted Log v2 ===\n" + earlierRecord); }, false },
        { "records without header", [&] (const juce::File& f) { writeRaw (f, earlierRecord + earlierRecord); }, false },
        { "empty file", [&] (const juce::File& f) { writeRaw (f, ""); f.create(); }, false },
    };

    for (const auto& c : cases)
    {
        const auto file = freshLogFile (c.name);

        c.make (file);
        ASSERT_TRUE (file.exists()) << c.name;

        juce::MemoryBlock before;
        file.loadFileAsData (before);
        const std::string original (static_cast<const char*> (before.getData()), before.getSize());

        {
            // Only the constructor and destructor run; no message is logged beyond the welcome
            // record.
            EncryptedFileLogger logger (file, "Session start", fiveMiB);
        }

        const auto contents = LogReader::read (file);
        ASSERT_TRUE (contents.exists) << c.name;

        if (c.kept)
        {
            // A kept file must still begin with its old bytes untouched; the welcome record
            // follows them.
            EXPECT_EQ (contents.raw.compare (0, original.size(), original), 0) << c.name << ": the old contents must stay";
        }
        else
        {
            // A rejected file is replaced by just the header and the welcome record.
            ASSERT_EQ (contents.lines.size(), 2u) << c.name << "\n" << describe (contents);
            EXPECT_EQ (contents.lines[0], header) << c.name;
            ASSERT_EQ (contents.records.size(), 1u) << c.name;
            EXPECT_EQ (contents.records[0].message, "Session start") << c.name;
        }
    }
}

TEST (EncryptedFileLogger, StartReplacesAFileItCannotRead)
{
    // The test may run as the superuser, who can read anything: the logger then starts in a child
    // process that runs as an ordinary user.
    const auto runAsOrdinaryUser = ::geteuid() == 0;
    // The user and group ID the child switches to when the test runs as the superuser.
    constexpr uid_t nobody = 65534;

    const auto home = homeFolder();
    const auto folder = home.getChildFile ("unreadable");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Quorvane Log.txt");
    writeRaw (file, header + "\nsecret\n");
    // Mode 0 leaves the file readable by nobody except the superuser.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);

    if (runAsOrdinaryUser)
    {
        // The ordinary user needs to pass through the home folder and to create and delete entries
        // in the file's folder in order to replace the file.
        ASSERT_EQ (::chmod (home.getFullPathName().toRawUTF8(), 0755), 0);
        ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    }

    // The writer runs from a copy in the home folder: the build tree may lie where an ordinary
    // user cannot reach it.
    const auto writerCopy = home.getChildFile ("QuorvaneLogWriter");
    // QUORVANE_LOG_WRITER is the path of the writer program, copied so the ordinary user can
    // execute it.
    ASSERT_TRUE (juce::File (QUORVANE_LOG_WRITER).copyFileTo (writerCopy));
    ASSERT_EQ (::chmod (writerCopy.getFullPathName().toRawUTF8(), 0755), 0);

    // The writer gets the file path, a tag and a count; with tag "later" and count 1 it is
    // expected to log the single record "later 0 ".
    const auto command = programCommand ({writerCopy.getFullPathName().toStdString(), file.getFullPathName().toStdString(), "later", "1"});
    std::vector<char*> arguments;

    // The pointers refer into command, which outlives execv, and the list is null-terminated as
    // execv requires.
    for (const auto& argument : command)
        arguments.push_back (const_cast<char*> (argument.c_str()));

    arguments.push_back (nullptr);

    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // Group is dropped before user, because after setuid the process no longer has the right
        // to change its group. Exit code 100 marks a failed switch and 101 a failed execv; the
        // parent accepts only 0.
        if (runAsOrdinaryUser && (::setgid (nobody) != 0 || ::setuid (nobody) != 0))
            ::_exit (100);

        ::execv (arguments[0], arguments.data());
        ::_exit (101);
    }

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    // Any signal or nonzero exit, including the child's own 100 or 101, fails here.
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "writer status " << status;

    const auto contents = LogReader::read (file);
    ASSERT_EQ (contents.lines.size(), 3u) << describe (contents);
    EXPECT_EQ (contents.lines[0], header);
    ASSERT_EQ (contents.records.size(), 2u) << describe (contents);
    EXPECT_EQ (contents.records[0].message, "Session start");
    // Index 0 gets (0 × 37) % 300 = 0 fillers, leaving only the trailing space; the unreadable
    // secret line is gone.
    EXPECT_EQ (contents.records[1].message, "later 0 ");
}

TEST (EncryptedFileLogger, FailuresStayQuiet)
{
    // A folder that cannot be made (a file stands where its parent should be): nothing is written
    // and nothing is thrown.
    const auto blocker = homeFolder().getChildFile ("blocker");
    writeRaw (blocker, "not a folder");
    // Creating Logs would need blocker to be a folder, so neither the folder nor the log can be
    // made.
    const auto impossible = blocker.getChildFile ("Logs").getChildFile ("Quorvane Log.txt");

    {
        EncryptedFileLogger logger (impossible, "Session start", fiveMiB);
        logger.logMessage ("into the void");
    }

    // Neither construction nor logging may throw; the test gets here only if both returned
    // normally.
    EXPECT_FALSE (impossible.exists());

    // A file that vanishes while the logger lives comes back with the next record, without a header;
    // the next start finds no header and begins the file anew.
    const auto file = freshLogFile ("vanishing");

    {
        EncryptedFileLogger logger (file, "Session start", fiveMiB);
        ASSERT_TRUE (file.deleteFile());
        // The welcome record was written before the delete; this record re-creates the file
        // holding only itself.
        logger.logMessage ("after the file vanished");
    }

    auto contents = LogReader::read (file);
    // One orphaned record and no header line.
    ASSERT_EQ (contents.lines.size(), 1u) << describe (contents);
    auto orphan = LogReader::decipher (contents.lines[0]);
    ASSERT_TRUE (orphan.has_value());
    EXPECT_EQ (orphan->message, "after the file vanished");

    {
        // This start finds no header, so the orphaned record is dropped and the file begins again.
        EncryptedFileLogger logger (file, "Session start", fiveMiB);
    }

    contents = LogReader::read (file);
    ASSERT_EQ (contents.lines.size(), 2u) << describe (contents);
    EXPECT_EQ (contents.lines[0], header);
    EXPECT_EQ (LogReader::messages (contents), std::vector<std::string> { "Session start" });
}

TEST (EncryptedFileLogger, AWriteCutShortLosesOnlyItsOwnRecord)
{
    // The writer process logs three records and its file size limit cuts the write of the middle
    // one short after some bytes, as a full disk would. The hex line of that record is 145 bytes:
    // the text is the timestamp, a space and "cut 1 " with 37 fillers (67 bytes), so 72 enciphered
    // bytes, 144 digits and the line feed.
    const auto message = [] (int i) { return "cut " + std::to_string (i) + " " + std::string ((size_t) ((i * 37) % 300), 'x'); };
    constexpr size_t cutLineBytes = 145;

    const struct
    {
        const char* name;
        size_t bytesWritten;
        // With all 144 digits written and only the line feed lost, the record's digits run into
        // the next write; the expectation says it still deciphers as its own record.
        bool cutRecordSurvives; // only its line feed was lost
    } cases[] = {
        { "nothing written", 0, false },
        { "one digit written", 1, false },
        { "some digits written", 40, false },
        { "all but the line feed written", cutLineBytes - 1, true },
    };

    for (const auto& c : cases)
    {
        const auto file = freshLogFile (juce::String ("cut ") + c.name);

        juce::ChildProcess writer;
        // Arguments: the file, tag "cut", 3 records, and the option to cut record 1 after the
        // given number of bytes.
        ASSERT_TRUE (writer.start (childProcessCommand ({ QUORVANE_LOG_WRITER, file.getFullPathName().toStdString(), "cut", "3", "--cut", "1",
                                                          std::to_string (c.bytesWritten) }),
                                   0));
        ASSERT_TRUE (writer.waitForProcessToFinish (30000)) << c.name;
        ASSERT_EQ (writer.getExitCode(), 0u) << c.name;

        const auto contents = LogReader::read (file);
        ASSERT_FALSE (contents.lines.empty()) << c.name;
        EXPECT_EQ (contents.lines[0], header) << c.name;
        EXPECT_TRUE (contents.endsWithLineFeed) << c.name;

        // Records 0 and 2 and the welcome must always survive; only record 1 depends on the case.
        std::vector<std::string> expected { "Session start", message (0) };

        if (c.cutRecordSurvives)
            expected.push_back (message (1));

        expected.push_back (message (2));
        EXPECT_EQ (LogReader::messages (contents), expected) << c.name << "\n" << describe (contents);

        // What is left of the cut record stands on a line of its own.
        const auto cutLine = c.bytesWritten == 0 || c.cutRecordSurvives ? std::vector<size_t> {} : std::vector<size_t> { c.bytesWritten };
        std::vector<size_t> badLineLengths;

        for (const auto& line : contents.badLines)
            badLineLengths.push_back (line.size());

        EXPECT_EQ (badLineLengths, cutLine) << c.name << "\n" << describe (contents);
    }
}

//==============================================================================
TEST (EncryptedFileLogger, TwoProcessesLoggingAtOnceLoseAndCorruptNoRecord)
{
    // Enough records from each process that their writes are likely to overlap in time.
    constexpr int recordsPerProcess = 10000;
    const auto file = freshLogFile ("two processes");
    // Both writers get this path as their last argument; it is created only after both have
    // started and 100 ms have passed.
    const auto startFile = file.getSiblingFile ("start");

    juce::ChildProcess first, second;
    const auto arguments = [&] (const char* tag)
    {
        return childProcessCommand ({ QUORVANE_LOG_WRITER, file.getFullPathName().toStdString(), tag,
                                      std::to_string (recordsPerProcess), startFile.getFullPathName().toStdString() });
    };

    ASSERT_TRUE (first.start (arguments ("A"), 0));
    ASSERT_TRUE (second.start (arguments ("B"), 0));
    juce::Thread::sleep (100);
    ASSERT_TRUE (startFile.create());

    ASSERT_TRUE (first.waitForProcessToFinish (120000));
    ASSERT_TRUE (second.waitForProcessToFinish (120000));
    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);

    const auto contents = LogReader::read (file);
    ASSERT_FALSE (contents.lines.empty());
    EXPECT_EQ (contents.lines[0], header);
    EXPECT_TRUE (contents.endsWithLineFeed);
    // No line may be damaged by the other process's writes.
    ASSERT_TRUE (contents.badLines.empty()) << contents.badLines.size() << " damaged lines, first: "
                                            << contents.badLines.front().substr (0, 80);

    // Next expected index per tag; a tag not yet seen reads as 0.
    std::map<std::string, int> next;
    int sessionStarts = 0;
    bool interleaved = false;
    std::string previousTag;

    for (const auto& record : contents.records)
    {
        if (record.message == "Session start")
        {
            ++sessionStarts;
            continue;
        }

        char tag[8] = {};
        int index = -1;
        // %7s leaves room for the terminator in the eight-byte tag buffer.
        ASSERT_EQ (std::sscanf (record.message.c_str(), "%7s %d", tag, &index), 2) << record.message.substr (0, 60);
        // Each process's indices must appear consecutively from 0, so a lost, doubled or reordered
        // record fails here.
        EXPECT_EQ (index, next[tag]) << "process " << tag << ": a record is missing or out of order";
        EXPECT_EQ (record.message, std::string (tag) + " " + std::to_string (index) + " " + std::string ((size_t) ((index * 37) % 300), 'x'));
        next[tag] = index + 1;

        // Records an interleaving only when the tag changes between consecutive records.
        interleaved = interleaved || (! previousTag.empty() && previousTag != tag);
        previousTag = tag;
    }

    // Each writer process writes its own welcome record.
    EXPECT_EQ (sessionStarts, 2);
    EXPECT_EQ (next["A"], recordsPerProcess);
    EXPECT_EQ (next["B"], recordsPerProcess);
    // Whether the writes interleaved only affects this printed note, not the result.
    std::cout << "records of the two processes " << (interleaved ? "alternated in the file" : "did not overlap in time") << std::endl;
}

//==============================================================================
TEST (EncryptedFileLogger, TenProcessorsInOneProcessWriteSessionStartOnce)
{
    const auto file = processWideLogFile();
    // JUCE places the user application-data folder under ~/.config on Linux, so the path is
    // checked in full.
    EXPECT_EQ (file.getFullPathName(),
               homeFolder().getFullPathName() + "/.config/Application Support/Tolmar Audio/Quorvane/Logs/Quorvane Log.txt");
    // The file must be absent at the start so the single header and welcome record can be
    // attributed to these processors.
    ASSERT_FALSE (file.exists());

    std::vector<std::unique_ptr<QuorvaneAudioProcessor>> processors;

    for (int i = 0; i < 10; ++i)
        processors.push_back (std::make_unique<QuorvaneAudioProcessor>());

    // Destroying the processors ends any logging before the file is read.
    processors.clear();

    const auto contents = LogReader::read (file);
    ASSERT_TRUE (contents.exists);
    ASSERT_FALSE (contents.lines.empty());
    EXPECT_EQ (contents.lines[0], header);
    EXPECT_TRUE (contents.badLines.empty());

    std::vector<std::string> expected { "Session start" };
    // Ten processors give ten construction records but only one welcome, so the logger is shared
    // within the process.
    expected.insert (expected.end(), 10, "[Quorvane] Processor constructed");
    EXPECT_EQ (LogReader::messages (contents), expected) << describe (contents);
    // The first record's 96 digits match the welcome record's size from the first test.
    EXPECT_EQ (contents.records.front().line.size(), 96u);
}

TEST (EncryptedFileLogger, ProcessorLinesLandInOrder)
{
    const auto file = processWideLogFile();
    QuorvaneAudioProcessor processor;
    // The prepareToPlay record is written at once; the block's record is not, as noted below.
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    // The block's record is posted to the message thread; it lands only once the loop runs.
    const std::vector<std::string> direct { "Session start",
                                            "[Quorvane] Processor constructed",
                                            "[Quorvane] prepareToPlay SR=44100, spb=512, maxBlock=2048, chans=2" };
    auto contents = LogReader::read (file);
    // Before the message loop runs, only the synchronous records are present.
    EXPECT_EQ (LogReader::messages (contents), direct) << describe (contents);

    // Runs the message loop until posted messages are delivered; fails if they cannot be.
    ASSERT_TRUE (runPostedMessages());

    auto expected = direct;
    expected.push_back ("[Quorvane] Oversampling factor set to: 0");
    contents = LogReader::read (file);
    EXPECT_EQ (LogReader::messages (contents), expected) << describe (contents);

    // Setting the oversampling parameter to its top normalised value is expected to select factor
    // 4, seen on the next block.
    processor.parameters.getParameter (QuorvaneAudioProcessor::ParameterIDs::oversampling)->setValueNotifyingHost (1.0f);
    processor.processBlock (block, midi);
    ASSERT_TRUE (runPostedMessages());

    expected.push_back ("[Quorvane] Oversampling factor set to: 4");
    // The latency record follows the factor record; both are posted and arrive in that order.
    expected.push_back ("[Quorvane] Latency updated (samples): 43, OS factor=4");
    contents = LogReader::read (file);
    EXPECT_EQ (LogReader::messages (contents), expected) << describe (contents);
    EXPECT_EQ (contents.lines[0], header);
    EXPECT_TRUE (contents.badLines.empty());
}

TEST (EncryptedFileLogger, AHostScanAloneCreatesTheLog)
{
    const auto file = processWideLogFile();
    ASSERT_FALSE (file.exists());

    // The framework's scanner reads the bundle's module manifest instead of loading it when it
    // finds one; a host that loads the module to scan it sees the bundle without it.
    const juce::File built (QUORVANE_VST3_BUNDLE);
    ASSERT_TRUE (built.getChildFile ("Contents").isDirectory()) << built.getFullPathName();
    const auto bundle = homeFolder().getChildFile (".vst3").getChildFile ("Quorvane.vst3");
    bundle.getParentDirectory().createDirectory();
    ASSERT_TRUE (built.copyDirectoryTo (bundle));
    // Both manifest locations are removed so the scanner has to load the module itself.
    bundle.getChildFile ("Contents").getChildFile ("Resources").getChildFile ("moduleinfo.json").deleteFile();
    bundle.getChildFile ("Contents").getChildFile ("moduleinfo.json").deleteFile();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // Scanning loads the plugin, which constructs at least one processor and so writes to the log.
    format.findAllTypesForFile (found, bundle.getFullPathName());
    // Exactly one description is expected from the bundle.
    ASSERT_EQ (found.size(), 1) << bundle.getFullPathName();
    EXPECT_EQ (found[0]->name, "Quorvane");

    const auto contents = LogReader::read (file);
    ASSERT_TRUE (contents.exists) << file.getFullPathName();
    ASSERT_FALSE (contents.lines.empty());
    EXPECT_EQ (contents.lines[0], header);
    EXPECT_TRUE (contents.badLines.empty()) << describe (contents);

    const auto messages = LogReader::messages (contents);
    ASSERT_GE (messages.size(), 2u) << describe (contents);
    EXPECT_EQ (messages[0], "Session start");

    // The scan may construct any number of processors, but after the welcome record every message
    // must be the construction record.
    for (size_t i = 1; i < messages.size(); ++i)
        EXPECT_EQ (messages[i], "[Quorvane] Processor constructed") << describe (contents);
}
