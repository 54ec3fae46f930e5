/*
 * Delegates building the frame to makeFourByteRgbImage, with its flag set to true.
 */
#include "bench/WindowsPeerFrame.h"

#include "ui/style/FourByteRgbImage.h"

juce::Image makeWindowsPeerFrame (int width, int height)
{
    return makeFourByteRgbImage (width, height, true);
}
