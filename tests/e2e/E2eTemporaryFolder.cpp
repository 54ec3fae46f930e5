#include "tests/e2e/E2eTemporaryFolder.h"

#include <cstdlib>

juce::File useE2eTemporaryFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                      .getParentDirectory()
                      .getChildFile ("test-tmp")
                      .getChildFile (name);
    folder.deleteRecursively();

    if (! folder.createDirectory())
        return {};

#if JUCE_WINDOWS
    _putenv_s ("TMP", folder.getFullPathName().toRawUTF8());
#else
    setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
#endif
    return folder;
}
