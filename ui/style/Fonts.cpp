#include "ui/style/Fonts.h"

#include "ui/style/UiTypeface.h"

#include <AurelithFontData.h>

namespace
{
constexpr const char* systemUiTypefaceName = "Leelawadee UI";
constexpr float uiFontHeightFactor = 0.9f;

struct UiTypefaces
{
    juce::Typeface::Ptr regular, bold;
};

juce::Typeface::Ptr loadEmbedded (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// A face loaded from memory has to say it is bold for its glyphs to be the bold ones. JUCE's
// Windows typeface from memory reports no style and then selects the family's regular weight;
// the memory load has registered the bold face with the system, so asking the system for the
// family in bold finds it. Elsewhere the loaded face already reports its style.
juce::Typeface::Ptr asBold (const juce::Typeface::Ptr& loaded)
{
    if (loaded == nullptr || loaded->getStyle().containsIgnoreCase ("Bold"))
        return loaded;

    return juce::Typeface::createSystemTypefaceFor (juce::Font (loaded->getName(), 12.0f, juce::Font::bold));
}

bool isSystemUiTypefaceInstalled()
{
    return juce::Font::findAllTypefaceNames().contains (systemUiTypefaceName);
}

UiTypefaces buildUiTypefaces()
{
    using namespace AurelithFontData;
    UiTypefaces faces;

    // The memory faces stay alive while the glyphs are copied: on Windows the system lookup of
    // the bold face depends on their registration.
    auto embeddedRegular = loadEmbedded (Loma_ttf, Loma_ttfSize);
    auto embeddedBold = asBold (loadEmbedded (LomaBold_ttf, LomaBold_ttfSize));
    auto symbolsRegular = loadEmbedded (DejaVuSans_ttf, DejaVuSans_ttfSize);
    auto symbolsBold = asBold (loadEmbedded (DejaVuSansBold_ttf, DejaVuSansBold_ttfSize));

    juce::Typeface::Ptr baseRegular = embeddedRegular, baseBold = embeddedBold;

    if (isSystemUiTypefaceInstalled())
    {
        baseRegular =
            juce::Typeface::createSystemTypefaceFor (juce::Font (systemUiTypefaceName, 12.0f, juce::Font::plain));
        baseBold = juce::Typeface::createSystemTypefaceFor (juce::Font (systemUiTypefaceName, 12.0f, juce::Font::bold));
    }

    faces.regular = new UiTypeface (*baseRegular, *symbolsRegular, false);
    faces.bold = new UiTypeface (*baseBold, *symbolsBold, true);
    return faces;
}

const UiTypefaces& getUiTypefaces()
{
    static const UiTypefaces faces = buildUiTypefaces();
    return faces;
}
} // namespace

juce::Typeface::Ptr getUiTypeface (bool bold)
{
    const auto& faces = getUiTypefaces();
    return bold ? faces.bold : faces.regular;
}

juce::Font uiFont (float size, int styleFlags)
{
    const bool bold = (styleFlags & juce::Font::bold) != 0;
    return juce::Font (getUiTypeface (bold)).withHeight (size * uiFontHeightFactor);
}

juce::Font makeFont (float height)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain);
}
