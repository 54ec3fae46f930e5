#include <gtest/gtest.h>

#include <cstring>

#include "platform/Platform.h"
#include "ui/SettingsFile.h"
#include "ui/UiText.h"

namespace
{
// Redirects the user settings folder into a fresh temporary folder for one test.
class SettingsFileTest : public ::testing::Test
{
protected:
    juce::TemporaryFile folder{juce::String(), juce::TemporaryFile::useHiddenFile};

    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        platform::setUserSettingsFolderForThisProcess (folder.getFile());
    }

    void TearDown() override
    {
        platform::setUserSettingsFolderForThisProcess ({});
        folder.getFile().deleteRecursively();
    }

    juce::File settingsFile() const { return SettingsFile::getSettingsFile(); }

    void writeRaw (const char* bytes) const
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithData (bytes, strlen (bytes)));
    }

    static juce::String fileWithLanguage (const juce::String& value)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"language\" val=\"" + value +
               "\"/>\n</PROPERTIES>\n";
    }
};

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

    EXPECT_EQ (settingsFile(), folder.getFile().getChildFile ("Corvalis").getChildFile ("Aurelith.settings"));
}

TEST_F (SettingsFileTest, TheRealFolderIsTheUsersSettingsFolder)
{
    platform::setUserSettingsFolderForThisProcess ({});
    const auto real = SettingsFile::getSettingsFile();
#if JUCE_WINDOWS
    // Where JUCE's own options put it: %APPDATA%\Corvalis\Aurelith.settings.
    EXPECT_EQ (real, makeSettingsOptions().getDefaultFile());
#else
    // Not JUCE 7's visible ~/Corvalis: the XDG configuration folder.
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto expectedRoot =
        config.startsWith ("/")
            ? juce::File (config)
            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    EXPECT_EQ (real, expectedRoot.getChildFile ("Corvalis/Aurelith.settings"));
#endif
}

TEST_F (SettingsFileTest, OnlyAStoredOneSelectsThai)
{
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
        writeRaw (fileWithLanguage (c.stored).toRawUTF8());
        EXPECT_EQ (SettingsFile::readLanguage(), c.language) << "stored \"" << c.stored << "\"";
    }
}

TEST_F (SettingsFileTest, MissingOrDamagedFilesReadAsEnglish)
{
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english) << "no file";
    EXPECT_FALSE (settingsFile().exists()) << "reading creates nothing";

    for (const auto* damaged :
         {"", "not xml at all", "<PROPERTIES><VALUE name=\"language\" val=\"1\"",
          "<?xml version=\"1.0\"?><OTHER><VALUE name=\"language\" val=\"1\"/></OTHER>", "\x01\x02\x03\xff\xfe"})
    {
        writeRaw (damaged);
        EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english) << damaged;
    }

    // A folder where the file should be.
    settingsFile().deleteFile();
    ASSERT_TRUE (settingsFile().createDirectory());
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english);
    EXPECT_FALSE (SettingsFile::writeLanguage (UiLanguage::thai)) << "a failed save is reported";
}

TEST_F (SettingsFileTest, WritesOnlyWhenTheLanguageChanges)
{
    ASSERT_TRUE (SettingsFile::writeLanguage (UiLanguage::thai));
    ASSERT_TRUE (settingsFile().existsAsFile()) << "the folder is made on the first write";
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::thai);

    // Mark the file so that any rewrite shows, even within the file system's time resolution.
    ASSERT_TRUE (settingsFile().replaceWithText (
        settingsFile().loadFileAsString().replace ("</PROPERTIES>", "<!-- marker -->\n</PROPERTIES>")));
    const auto marked = settingsFile().loadFileAsString();

    ASSERT_TRUE (SettingsFile::writeLanguage (UiLanguage::thai));
    EXPECT_EQ (settingsFile().loadFileAsString(), marked) << "same language: file untouched";

    ASSERT_TRUE (SettingsFile::writeLanguage (UiLanguage::english));
    EXPECT_NE (settingsFile().loadFileAsString(), marked) << "other language: rewritten at once";
    EXPECT_EQ (SettingsFile::readLanguage(), UiLanguage::english);

    // Any value but Thai is stored as English.
    ASSERT_TRUE (SettingsFile::writeLanguage (7));
    EXPECT_EQ (settingsFile().loadFileAsString().contains ("val=\"0\""), true);
}
} // namespace
