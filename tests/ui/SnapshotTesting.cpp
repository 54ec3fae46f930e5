/*
 * Renders components offscreen and checks them pixel by pixel or against PNG reference images.
 * matchesReferenceImage finds the reference folder from an environment variable or the build-time
 * path. In update mode it writes the rendering as the new reference and succeeds without
 * comparing. Otherwise it loads the reference as ARGB, rejects a missing or differently sized one,
 * and counts pixels outside the ignored areas whose worst channel difference exceeds the
 * tolerance. channelDifference is the single colour measure behind coloursMatch, countPixelsLike,
 * expectPixel and the image comparison.
 */
#include "SnapshotTesting.h"

namespace snapshot
{
namespace
{
juce::File referenceImageFolder()
{
    // Set by the Windows test run (as a Windows path); the built-in path serves native runs.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("AURELITH_UI_REFERENCE_IMAGES", {});
    // A non-empty environment value wins; otherwise the folder compiled into the tests is used.
    if (fromEnvironment.isNotEmpty())
        return juce::File (fromEnvironment);
    return juce::File (AURELITH_UI_REFERENCE_IMAGE_DIR);
}

bool updateRequested()
{
    // Only the exact text "1" turns update mode on; "true" or "yes" leave it off.
    return juce::SystemStats::getEnvironmentVariable ("AURELITH_UPDATE_REFERENCE_IMAGES", {}) == "1";
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted because a JUCE FileOutputStream on an existing file writes from its
    // end, which would append the PNG to stale bytes.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // False if the file cannot be opened or the PNG cannot be encoded; the createDirectory result
    // is not checked, since a missing folder makes opening fail anyway.
    return out.openedOk() && png.writeImageToStream (image, out);
}

bool isIgnored (const ImageTolerance& tolerance, int x, int y)
{
    // A pixel inside any one area is skipped; Rectangle::contains leaves out the right and bottom
    // edges.
    for (const auto& area : tolerance.ignoredAreas)
        if (area.contains (x, y))
            return true;
    return false;
}

int channelDifference (juce::Colour a, juce::Colour b)
{
    // The largest absolute difference over alpha, red, green and blue, 0 to 255: (255,10,20,30)
    // against (255,13,20,25) gives max(0,3,0,5) = 5.
    return juce::jmax (
        std::abs ((int) a.getAlpha() - (int) b.getAlpha()), std::abs ((int) a.getRed() - (int) b.getRed()),
        std::abs ((int) a.getGreen() - (int) b.getGreen()), std::abs ((int) a.getBlue() - (int) b.getBlue()));
}
} // namespace

juce::Image render (juce::Component& component)
{
    // Whole local bounds, children included, at scale 1, converted to ARGB so every comparison
    // sees an alpha channel.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance)
{
    return channelDifference (a, b) <= tolerance;
}

int countPixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    // Clipped to the image first, so an area reaching outside counts only its overlap, and one
    // wholly outside counts 0.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursMatch (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return count;
}

::testing::AssertionResult expectPixel (const char*, const char* xText, const char* yText, const char*,
                                        const juce::Image& image, int x, int y, juce::Colour expected)
{
    // Uses coloursMatch's default tolerance of 3; the failure message gives both the source text
    // and the values of x and y, with both colours including alpha.
    const auto actual = pixelAt (image, x, y);
    if (coloursMatch (actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << xText << ", " << yText << ") = (" << x << ", " << y
                                         << ") is 0x" << actual.toDisplayString (true) << ", expected 0x"
                                         << expected.toDisplayString (true);
}

::testing::AssertionResult matchesReferenceImage (const juce::Image& image, const juce::String& name,
                                                  const ImageTolerance& tolerance)
{
    const auto referenceFile = referenceImageFolder().getChildFile (name + ".png");

    // In update mode no comparison is made, so whatever is rendered now becomes the reference;
    // failure comes only from being unable to write.
    if (updateRequested())
    {
        if (! writePng (image, referenceFile))
            return ::testing::AssertionFailure() << "cannot write " << referenceFile.getFullPathName();
        return ::testing::AssertionSuccess() << "reference image written";
    }

    const auto reference = juce::ImageFileFormat::loadFrom (referenceFile).convertedToFormat (juce::Image::ARGB);
    // A missing or unreadable file yields an invalid image, reported with the variable that
    // creates it.
    if (! reference.isValid())
        return ::testing::AssertionFailure() << "no reference image " << referenceFile.getFullPathName()
                                             << " (run with AURELITH_UPDATE_REFERENCE_IMAGES=1 to make it)";

    // Sizes must match exactly before any pixel is compared.
    if (reference.getBounds() != image.getBounds())
        return ::testing::AssertionFailure() << name << ": size " << image.getWidth() << "x" << image.getHeight()
                                             << ", reference " << reference.getWidth() << "x" << reference.getHeight();

    // Cleared to transparent; only pixels beyond the channel tolerance are painted red, so the
    // image shows where the rendering differs.
    juce::Image difference (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    int differing = 0, worst = 0, compared = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Ignored pixels count neither as compared nor as differing, so they also lower the
            // number of pixels allowed to differ.
            if (isIgnored (tolerance, x, y))
                continue;

            ++compared;
            const int d = channelDifference (image.getPixelAt (x, y), reference.getPixelAt (x, y));
            worst = juce::jmax (worst, d);
            if (d > tolerance.channel)
            {
                ++differing;
                difference.setPixelAt (x, y, juce::Colours::red);
            }
        }
    }

    // Truncated towards zero: 984 × 586 = 576,624 compared pixels × 0.004 = 2306.496, so at most
    // 2306 may differ.
    const int allowed = (int) (tolerance.maxDifferingFraction * compared);
    if (differing <= allowed)
        return ::testing::AssertionSuccess();

    // Failures write the rendering and the difference image to the system temporary folder,
    // ignoring write errors, and the message says where.
    const auto failures =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("aurelith-ui-failures");
    writePng (image, failures.getChildFile (name + ".png"));
    writePng (difference, failures.getChildFile (name + "-difference.png"));
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ by more than "
                                         << tolerance.channel << " (allowed " << allowed << ", worst " << worst
                                         << "); rendering and difference written to " << failures.getFullPathName();
}
} // namespace snapshot
