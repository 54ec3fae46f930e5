/*
 * Gives an end-to-end test an emptied scratch folder beside the test binary as the process's
 * temporary folder.
 */
#include "tests/e2e/E2eTemporaryFolder.h"
#include "platform/Platform.h"

#include <cstdlib>

juce::File useE2eTemporaryFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getChildFile ("test-tmp")
                      .getChildFile (name);
    // Clears leftovers from an earlier run before the folder is made again.
    folder.deleteRecursively();

    if (! folder.createDirectory())
        return {};

    platform::setTemporaryFolderForThisProcess (folder);
    return folder;
}
