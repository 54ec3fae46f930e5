/*
 * Tests of the settings file's reader and writer, each run against a fresh hidden temporary folder
 * that the fixture installs as this process's user settings folder before the test body and
 * removes afterwards. The tests pin the options the file is built from and where the real file
 * lives on each platform. They check how stored language values map to English or Thai, and that
 * missing, damaged or hostile contents read as English without creating anything. They also check
 * that a write happens only when the language changes, and that the written bytes equal those of
 * JUCE's own PropertiesFile.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>

#include "platform/Platform.h"
#include "ui/text/SettingsFile.h"
#include "ui/text/UiText.h"

namespace
{
// Redirects the user settings folder into a fresh temporary folder for one test.
class SettingsFileTest : public ::testing::Test
{
protected:
    // TemporaryFile only picks a unique hidden name here; SetUp turns that name into a folder, and
    // TearDown deletes it with everything under it.
    juce::TemporaryFile folder{juce::String(), juce::TemporaryFile::useHiddenFile};

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test can fall through to the real
        // settings folder when the temporary one cannot be made.
        ASSERT_TRUE (folder.getFile().createDirectory());
        // Must run before any SettingsFile call, since every path in these tests is worked out
        // from the folder set here.
        platform::setUserSettingsFolderForThisProcess (folder.getFile());
    }

    void TearDown() override
    {
        // An empty File undoes the redirect before the folder is deleted, so nothing later in the
        // process resolves settings into a folder that no longer exists.
        platform::setUserSettingsFolderForThisProcess ({});
        folder.getFile().deleteRecursively();
    }

    // Computed afresh on each call, so it always follows the redirect currently in force,
    // including the cleared one.
    juce::File settingsFile() const { return SettingsFile::getSettingsFile(); }

    // The settings file sits in a subfolder of the temporary folder, so that folder is made first;
    // strlen stops at the first zero byte, so inputs cannot hold one. A failed ASSERT here only
    // returns from this helper, not from the test.
    void writeRaw (const char* bytes) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (bytes, strlen (bytes)));
    }

    // A minimal XML properties file holding just the language entry; value is pasted in unescaped,
    // so callers pass plain digits or words.
    static juce::String fileWithLanguage (const juce::String& value)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"language\" val=\"" + value +
               "\"/>\n</PROPERTIES>\n";
    }
};

// Every option field is pinned because each one changes where the file lands or how it is stored
// on disk.
TEST_F (SettingsFileTest, OptionsDescribeOnePerUserXmlFile)
{
    const auto options = makeSettingsOptions();
    EXPECT_EQ (options.applicationName, "Aurelith");
    EXPECT_EQ (options.filenameSuffix, ".settings");
    EXPECT_EQ (options.folderName, "Corvalis");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.processLock, nullptr);

    // The file is <settings folder>/<folderName>/<applicationName><filenameSuffix>, one level
    // below the redirected folder.
    EXPECT_EQ (settingsFile(), folder.getFile().getChildFile ("Corvalis").getChildFile ("Aurelith.settings"));
}

TEST_F (SettingsFileTest, TheRealFolderIsTheUsersSettingsFolder)
{
    // Clears the fixture's redirect to ask for the real location; nothing is written there, and
    // TearDown clearing it again is harmless.
    platform::setUserSettingsFolderForThisProcess ({});
    const auto real = SettingsFile::getSettingsFile();
#if JUCE_WINDOWS
    // Where JUCE's own options put it: %APPDATA%\Corvalis\Aurelith.settings.
    EXPECT_EQ (real, makeSettingsOptions().getDefaultFile());
#else
    // Not JUCE 7's visible ~/Corvalis: the XDG configuration folder.
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // An absolute XDG_CONFIG_HOME is used as it stands, while a relative or empty one falls back
    // to ~/.config, as the XDG base-directory rules treat non-absolute values as invalid: "/tmp/c"
    // gives /tmp/c/..., while "cfg" or unset gives ~/.config/....
    const auto expectedRoot =
        config.startsWith ("/")
            ? juce::File (config)
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    EXPECT_EQ (real, expectedRoot.getChildFile ("Corvalis/Aurelith.settings"));
#endif
}

TEST_F (SettingsFileTest, OnlyAStoredOneSelectsThai)
{
    // Only the exact stored text "1" selects Thai; other numbers, negative values, a word and an
    // empty value all read as English.
    const struct
    {
        const char* stored;
        int language;
    } cases[] = {
        {"1", UiLanguage::thai},     {"0", UiLanguage::english},    {"2", UiLanguage::english},
        {"-1", UiLanguage::english}, {"thai", UiLanguage::english}, {"", UiLanguage::english},
    };

    for (const auto& c : cases)
    {
        // Each case overwrites the whole file, so no earlier case's value can leak into the next
        // read.
        writeRaw (fileWithLanguage (c.stored).toRawUTF8());
        EXPECT_EQ (SettingsFile::readLanguage(), c.language) << "stored \"" << c.stored << "\"";
    }
}

TEST_F (SettingsFileTest, MissingOrDamagedFilesReadAsEnglish)
{
    // With nothing on disk the default is returned, and the next check shows the read neither
    // creates the file nor its folder.
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english) << "no file";
    EXPECT_FALSE (settingsFile().exists()) << "reading creates nothing";

    // Empty, non-XML, truncated, wrongly rooted and non-UTF-8 contents; even those holding
    // language 1 must not select Thai.
    for (const auto* damaged :
         {"", "not xml at all", "<PROPERTIES><VALUE name=\"language\" val=\"1\"",
          "<?xml version=\"1.0\"?><OTHER><VALUE name=\"language\" val=\"1\"/></OTHER>", "\x01\x02\x03\xff\xfe"})
    {
        writeRaw (damaged);
        EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english) << damaged;
    }

    // A folder where the file should be.
    settingsFile().deleteFile();
    // With a folder at the file's path, reading still gives English, and the write must report
    // failure rather than return true.
    ASSERT_TRUE (settingsFile().createDirectory());
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english);
    EXPECT_FALSE (SettingsFile::writeLanguage (UiLanguage::thai)) << "a failed save is reported";
}

TEST_F (SettingsFileTest, WritesOnlyWhenTheLanguageChanges)
{
    // The first write has to create the settings subfolder itself, since nothing has been written
    // yet in this test.
    ASSERT_TRUE (SettingsFile::writeLanguage (UiLanguage::thai));
    ASSERT_TRUE (settingsFile().existsAsFile()) << "the folder is made on the first write";
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::thai);

    // Mark the file so that any rewrite shows, even within the file system's time resolution.
    ASSERT_TRUE (settingsFile().replaceWithText (settingsFile().loadFileAsString().replace (
        "</PROPERTIES>", "<VALUE name=\"marker\" val=\"1\"/>\n</PROPERTIES>")));
    // The marker is a value the writer never produces, so an unchanged string proves the file was
    // not rewritten at all.
    const auto marked = settingsFile().loadFileAsString();

    // Writing the language already stored leaves the file byte-for-byte as it was, marker
    // included.
    ASSERT_TRUE (SettingsFile::writeLanguage (UiLanguage::thai));
    EXPECT_EQ (settingsFile().loadFileAsString(), marked) << "same language: file untouched";

    // A changed language is on disk as soon as writeLanguage returns, not after the 3000 ms delay
    // set in the options.
    ASSERT_TRUE (SettingsFile::writeLanguage (UiLanguage::english));
    EXPECT_NE (settingsFile().loadFileAsString(), marked) << "other language: rewritten at once";
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english);

    // Any value but Thai is stored as English.
    ASSERT_TRUE (SettingsFile::writeLanguage (7));
    // The stored value for 7 is "0", the English value, not the number passed in.
    EXPECT_EQ (settingsFile().loadFileAsString().contains ("val=\"0\""), true);
}

// Files written before keep working and JUCE's own reader keeps reading ours: both sides write
// the same bytes.
TEST_F (SettingsFileTest, FilesMatchJucesOwnPropertiesFile)
{
    // Reference file written by JUCE's PropertiesFile with the same options, kept beside the
    // settings subfolder so the two never collide.
    const auto written = folder.getFile().getChildFile ("written.settings");

    for (const int language : {UiLanguage::thai, UiLanguage::english})
    {
        {
            // The inner scope destroys the PropertiesFile, and with it any pending save, before
            // its file is read for comparison.
            juce::PropertiesFile juceFile (written, makeSettingsOptions());
            juceFile.setValue (SettingsFile::languageKey, language);
            ASSERT_TRUE (juceFile.saveIfNeeded());
        }

        // Deleting first makes writeLanguage produce a complete fresh file instead of comparing
        // against the previous iteration's content.
        settingsFile().deleteFile();
        ASSERT_TRUE (SettingsFile::writeLanguage (language));
        // Byte equality in both directions: a file from either writer reads back with either
        // reader.
        EXPECT_EQ (settingsFile().loadFileAsString(), written.loadFileAsString()) << "language " << language;
        EXPECT_EQ (SettingsFile::readLanguage(), language);
        // Without this, the next iteration's PropertiesFile would load the previous value and
        // could write a different set of entries.
        written.deleteFile();
    }
}

// Whatever lies at the settings file's name, reading it returns promptly with the default (unless
// it is a sound file), and the next save either replaces it with a small settings file or fails
// cleanly, leaving no temporary file behind. A row whose case this system cannot make is skipped.
TEST_F (SettingsFileTest, HostileFilesReadAsEnglishAndAreReplacedOnSave)
{
    // A sound Thai settings file, used both as a base for the hostile variants and as the link
    // target's content.
    const auto thaiFile = fileWithLanguage ("1");
    const auto elsewhere = folder.getFile().getChildFile ("elsewhere.settings");

    // Makes the parent folder and writes the bytes; false from either step makes a case count as
    // not makeable here.
    const auto writeBytes = [] (const juce::File& file, const juce::MemoryBlock& bytes)
    { return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getSize()); };
    const auto writeText = [writeBytes] (const juce::File& file, const juce::String& text)
    { return writeBytes (file, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())); };

    // plant builds the case at the given path and returns false to skip it; languageRead is the
    // expected first read, and saveWorks is the expected result of the following write.
    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> plant; // false: cannot be made on this system
        int languageRead;
        bool saveWorks;
    };

    const Case cases[] = {
        {"nested 5000 deep, under the size cap",
         [&] (const juce::File& f)
         {
             // 5000 levels add 35,000 bytes ("<a>" 3 × 5000 plus "</a>" 4 × 5000); although the
             // language entry says 1, the nesting alone must make the read give English.
             return writeText (f, thaiFile.replace ("</PROPERTIES>", juce::String::repeatedString ("<a>", 5000) +
                                                                         juce::String::repeatedString ("</a>", 5000) +
                                                                         "</PROPERTIES>"));
         },
         UiLanguage::english, true},
        {"entity expansion",
         [&] (const juce::File& f)
         {
             // A DOCTYPE entity that would expand to "1"; reading English shows the entity is not
             // resolved into a Thai value.
             return writeText (f, "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"1\">]>"
                                  "<PROPERTIES><VALUE name=\"language\" val=\"&a;\"/></PROPERTIES>");
         },
         UiLanguage::english, true},
        {"compressed binary properties inflating to 16 MiB",
         [&] (const juce::File& f)
         {
             // Built in memory: one leading magic int, then a GZIP stream with a count of 2 and
             // key/value strings, the padding value being 16 << 20 = 16,777,216 bytes of 'a'.
             juce::MemoryOutputStream file;
             file.writeInt (0x50525043); // "CPRP"
             {
                 // The compressor's scope ends before the size check, so its destructor has
                 // flushed the compressed bytes into file.
                 juce::GZIPCompressorOutputStream packed (file);
                 packed.writeInt (2);
                 packed.writeString ("language");
                 packed.writeString ("1");
                 packed.writeString ("padding");
                 packed.writeRepeatedByte ('a', 16 << 20);
                 packed.writeByte (0);
             }
             // Skipped unless the compressed form stays under 64 KiB, so the case is a small file
             // that only becomes huge when inflated.
             return file.getDataSize() < 64 * 1024 && writeBytes (f, file.getMemoryBlock());
         },
         UiLanguage::english, true},
        {"plain file over the size cap",
         [&] (const juce::File& f) { return writeText (f, thaiFile + juce::String::repeatedString (" ", 1 << 20)); },
         UiLanguage::english, true},
        {"binary garbage",
         [&] (const juce::File& f)
         {
             // A fixed seed gives the same 4096 bytes on every run, so a failure can be
             // reproduced.
             juce::MemoryBlock bytes (4096);
             juce::Random (25).fillBitsRandomly (bytes.getData(), bytes.getSize());
             return writeBytes (f, bytes);
         },
         UiLanguage::english, true},
        {"FIFO",
         [] (const juce::File& f) { return f.getParentDirectory().createDirectory() && platform::createNamedPipe (f); },
         UiLanguage::english, true},
        {"link to a Thai settings file elsewhere",
         [&] (const juce::File& f)
         {
             // The link target is a sound Thai file, yet the read must give English, and a later
             // check shows the save replaced the link rather than writing through it.
             return writeText (elsewhere, thaiFile) && f.getParentDirectory().createDirectory() &&
                    platform::createSymbolicLink (elsewhere, f);
         },
         UiLanguage::english, true},
        {"folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); }, UiLanguage::english, false},
        {"file in the settings folder's place",
         [&] (const juce::File& f) { return writeText (f.getParentDirectory(), thaiFile); }, UiLanguage::english,
         false},
        {"sound Thai file in a read-only folder",
         [&] (const juce::File& f)
         {
             // Skipped where the folder stays writable anyway (root, or Windows' read-only flag).
             const auto probe = f.getSiblingFile ("probe");
             // The probe tests whether the read-only flag actually stops new files; only when it
             // does is the case run.
             const bool made = writeText (f, thaiFile) && f.getParentDirectory().setReadOnly (true);
             const bool locked = made && ! probe.create().wasOk();
             probe.deleteFile();
             // Read gives Thai because the file is sound; the save fails because no file can be
             // written in the folder.
             return locked;
         },
         UiLanguage::thai, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Recomputed per case because the previous case's cleanup removed the folder.
        const auto file = settingsFile();
        const auto settingsFolder = file.getParentDirectory();

        // A case that cannot be made only prints a line in gtest's style; the test is not marked
        // skipped and still passes.
        if (! c.plant (file))
        {
            std::cout << "[ SKIPPED  ] cannot make here: " << c.name << "\n";
        }
        else
        {
            EXPECT_EQ (SettingsFile::readLanguage(), c.languageRead);
            // Always writes the opposite language, so the save is a real change and cannot be
            // skipped as unchanged.
            const int other = c.languageRead == UiLanguage::thai ? UiLanguage::english : UiLanguage::thai;

            // A save either succeeds or fails as the row expects; when it succeeds, the next
            // checks require an ordinary small file that reads back the new language.
            EXPECT_EQ (SettingsFile::writeLanguage (other), c.saveWorks);

            if (c.saveWorks)
            {
                EXPECT_FALSE (file.isSymbolicLink());
                EXPECT_TRUE (file.existsAsFile());
                EXPECT_LT (file.getSize(), 1024);
                EXPECT_EQ (SettingsFile::readLanguage(), other);
            }

            // Any "*.tmp-*" entry means a temporary file from the save was left; when the folder's
            // place holds a plain file there is nothing to count.
            const auto leftOver =
                settingsFolder.isDirectory()
                    ? settingsFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*.tmp-*")
                    : 0;
            EXPECT_EQ (leftOver, 0) << "a temporary file was left behind";
        }

        // The link target must keep its Thai content, or never have been made, so no save ever
        // wrote through the link.
        EXPECT_TRUE (elsewhere.loadFileAsString() == thaiFile || ! elsewhere.exists()) << "written through a link";

        // Read-only is cleared recursively first, or the read-only case could not be deleted;
        // deleteFile covers the case where the folder's place held a plain file.
        settingsFolder.setReadOnly (false, true);
        settingsFolder.deleteRecursively();
        settingsFolder.deleteFile();
        elsewhere.deleteFile();
    }
}
} // namespace
