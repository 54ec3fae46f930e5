/*
 * Checks that constructing a processor cleans old decoded reference files out of their folder. It
 * also checks the platform helpers around that folder: write times, file names from paths, the
 * usable processor count, the folder's place, and what happens when a symbolic link sits where it
 * should be.
 */
#include "platform/Platform.h"
#include "processor/AurelithProcessor.h"
#include "processor/DecodedReferenceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
constexpr juce::int64 hourMs = 3600 * 1000;

// Writes a one-character file, creating its folder if needed, then backdates its modification time
// by ageMs so the cleanup sees it as that old.
juce::File makeFileAged (const juce::File& folder, const juce::String& relativePath, juce::int64 ageMs)
{
    auto file = folder.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    file.setLastModificationTime (juce::Time (juce::Time::currentTimeMillis() - ageMs));
    return file;
}
} // namespace

TEST (DecodedReferenceFiles, ConstructionDeletesOnlyStaleDecodedReferences)
{
    const auto folder = platform::getDecodedReferenceFolder (true);
    ASSERT_TRUE (folder.isDirectory());

    struct Case
    {
        const char* path;
        juce::int64 ageMs;
        bool survives;
    };
    // The cases place the age limit between 47 and 49 hours. Old files with names beginning with
    // ref and ending in .wav are expected to go, while notes.wav, ref.txt and sub/ref.wav are
    // expected to stay however old.
    const Case cases[] = {
        {"ref.wav", 49 * hourMs, false},   {"ref2.wav", 47 * hourMs, true}, {"refSong.wav", 100 * hourMs, false},
        {"notes.wav", 100 * hourMs, true}, {"ref.txt", 100 * hourMs, true}, {"sub/ref.wav", 100 * hourMs, true},
    };

    juce::Array<juce::File> files;
    for (const auto& c : cases)
        files.add (makeFileAged (folder, c.path, c.ageMs));

    // Constructing the processor is the only step between writing the files and checking them, so
    // the cleanup must run during construction.
    AurelithProcessor processor;

    for (int i = 0; i < (int) std::size (cases); ++i)
        EXPECT_EQ (files[i].existsAsFile(), cases[i].survives) << cases[i].path;

    for (auto& file : files)
        file.deleteFile();
    folder.getChildFile ("sub").deleteRecursively();
}

TEST (DecodedReferenceFiles, UnreadableTimeCountsAsEpoch)
{
    // A file whose time cannot be read reports 0 ms.
    EXPECT_EQ (
        platform::getFileLastWriteTimeMs (juce::File::getCurrentWorkingDirectory().getChildFile ("no-such-file.wav")),
        0);
}

TEST (Platform, FileNameIsTheTextAfterTheLastSeparator)
{
    const auto separator = juce::File::getSeparatorString();
    EXPECT_EQ (platform::fileNameFromPath ("song.wav"), "song.wav");
    EXPECT_EQ (platform::fileNameFromPath ("a" + separator + "b" + separator + "song.flac"), "song.flac");
    EXPECT_EQ (platform::fileNameFromPath ("a" + separator), "");
}

// Under a narrowed affinity (taskset, a host's) the count is that of the processors allowed, never
// more than the machine has and never none.
TEST (Platform, UsableProcessorsAreAtLeastOneAndAtMostTheMachines)
{
    const int usable = platform::usableProcessorCount();
    EXPECT_GE (usable, 1);
    EXPECT_LE (usable, std::max (1, (int) std::thread::hardware_concurrency()));
}

TEST (Platform, DecodedReferenceFolderIsPrivate)
{
    const auto folder = platform::getDecodedReferenceFolder (true);
    ASSERT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getFileName(), "Corvalis-Aurelith");
    // The folder has a fixed name and sits directly in the system temporary folder.
    EXPECT_EQ (folder.getParentDirectory(), platform::getSystemTemporaryFolder());
}

TEST (Platform, DecodedReferenceFolderRefusesALinkPlantedInItsPlace)
{
    const auto parent = juce::File::createTempFile ("aurelith-platform");
    parent.createDirectory();
    const auto elsewhere = parent.getChildFile ("elsewhere");
    elsewhere.createDirectory();

    // The link points at another folder under a fresh temporary parent; where links cannot be
    // made, the parent is removed and the test skipped.
    if (! platform::createSymbolicLink (elsewhere, parent.getChildFile ("Corvalis-Aurelith")))
    {
        parent.deleteRecursively();
        GTEST_SKIP() << "this system cannot create symbolic links";
    }

    // With a link in the folder's place, both the creating and the non-creating lookup return an
    // empty File instead of following the link.
    EXPECT_EQ (platform::getDecodedReferenceFolderIn (parent, true), juce::File());
    EXPECT_EQ (platform::getDecodedReferenceFolderIn (parent, false), juce::File());
    parent.deleteRecursively();
}
