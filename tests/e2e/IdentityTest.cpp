/*
 * Checks what the bundle publishes about itself: name, vendor, version, category, channel counts
 * and unique ID through the factory; buses, MIDI, tail and latency on an instance; its single
 * program; and that a second instance loads. The unique ID is recomputed here from the
 * four-character codes. A separate test checks that the loader refuses paths that hold no plug-in.
 */
#include "tests/e2e/HostedPluginTest.h"

#include "tools/host/HostedPrograms.h"

namespace
{
// JUCE's VST3 wrapper builds the component's class ID from two fixed words and the
// manufacturer and plug-in codes; JUCE's host reports a hash of the four words as unique ID.
juce::uint32 fourCharCode (const char* code)
{
    // Packs four characters with the first in the top byte; going through uint8 first keeps
    // characters above 127 from sign-extending into the upper bits.
    return ((juce::uint32) (juce::uint8) code[0] << 24) | ((juce::uint32) (juce::uint8) code[1] << 16) |
           ((juce::uint32) (juce::uint8) code[2] << 8) | (juce::uint32) (juce::uint8) code[3];
}

int hostUniqueIdForCodes (const char* manufacturerCode, const char* pluginCode)
{
    const juce::uint32 words[] = {0xABCDEF01u, 0x9182FAEBu, fourCharCode (manufacturerCode), fourCharCode (pluginCode)};
    juce::uint32 hash = 0;

    // Unsigned arithmetic wraps modulo 2^32, so the hash is the same on every platform before the
    // cast to int.
    for (auto word : words)
        hash = hash * 31 + word;

    return (int) hash;
}
} // namespace

using IdentityTest = HostedPluginTest;

TEST_F (IdentityTest, FactoryPublishesTheIdentity)
{
    const auto& d = loaded.description;
    EXPECT_EQ (d.name, "Aurelith");
    EXPECT_EQ (d.manufacturerName, "Corvalis");
    EXPECT_EQ (d.version, "1.5.1");
    EXPECT_EQ (d.category, "Fx|Analyzer");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.uniqueId, hostUniqueIdForCodes ("Cvls", "Arlt"));
}

TEST_F (IdentityTest, InstanceReportsNameBusesMidiAndTail)
{
    auto& p = plugin();
    EXPECT_EQ (p.getName(), "Aurelith");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // Asserted rather than expected, since the bus lookups below would dereference null without a
    // bus.
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

// Validators reject a program without a name, and JUCE publishes the one program as a list.
TEST_F (IdentityTest, PublishesOneNamedProgram)
{
    const auto lists = HostedPrograms::read (plugin());
    ASSERT_EQ (lists.size(), 1);
    ASSERT_EQ (lists[0].programNames.size(), 1);
    EXPECT_EQ (lists[0].programNames[0], "Default");
}

TEST_F (IdentityTest, SecondInstanceLoadsBesideTheFirst)
{
    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getName(), "Aurelith");
    EXPECT_EQ (second->getParameters().size(), plugin().getParameters().size());
}

TEST (PluginLoaderTest, RefusesPathsThatHoldNoPlugin)
{
    // A fresh non-existent child name keeps leftovers from an earlier run from colliding.
    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("aurelith-e2e-loader", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto bareFolder = folder.getChildFile ("Bare.vst3");
    ASSERT_TRUE (bareFolder.createDirectory());
    const auto textFile = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (textFile.replaceWithText ("not a plug-in"));

    PluginLoader loader;

    // A missing bundle, a bundle folder with nothing in it and a plain text file must each give no
    // instance and a message.
    for (const auto& path : {folder.getChildFile ("Missing.vst3"), bareFolder, textFile})
    {
        const auto result = loader.load (path.getFullPathName());
        EXPECT_EQ (result.instance, nullptr) << path.getFullPathName();
        EXPECT_TRUE (result.error.isNotEmpty()) << path.getFullPathName();
    }

    folder.deleteRecursively();
}
