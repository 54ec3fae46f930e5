#pragma once

#include <juce_core/juce_core.h>

// The hosted plug-in runs in the test's process, so its decoded-reference files go wherever
// TMPDIR (TMP on Windows) points. Empties the folder test-tmp/<name> beside the test binary,
// points the variable at it and returns it (a non-existent file when it cannot be made).
juce::File useE2eTemporaryFolder (const juce::String& name);
