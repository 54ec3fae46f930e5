#pragma once

#include <juce_graphics/juce_graphics.h>

// The image a Windows window paints into, as JUCE's Windows peer makes it on every current
// display: RGB pixels of four bytes each, the fourth unused. A plain RGB image has three, and
// the renderer takes other paths for each (a copy between RGB images of the same pixel size is
// a row at a time), so the editor's frames are measured in this frame as well as in Linux's
// ARGB one. Cleared to black.
juce::Image makeWindowsPeerFrame (int width, int height);
