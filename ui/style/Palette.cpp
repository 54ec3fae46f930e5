#include "ui/style/Palette.h"

juce::Colour bandColour (int index) noexcept
{
    const int last = (int) Palette::bandColours.size() - 1;
    return Palette::bandColours[(size_t) juce::jlimit (0, last, index)];
}

juce::ColourGradient backgroundGradient (juce::Rectangle<float> area)
{
    juce::ColourGradient gradient (juce::Colour (0xff15292b), area.getTopLeft(), juce::Colour (0xff7150c0),
                                   area.getBottomRight(), false);
    gradient.addColour (0.55, juce::Colour (0xff3a7185));
    return gradient;
}

void fillBackgroundGradient (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (backgroundGradient (area));
    g.fillRect (area);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    g.setColour (Palette::panelFill);
    g.fillRoundedRectangle (area, cornerRadius);

    const juce::Rectangle<float> outline (area.getX() + 0.5f, area.getY() + 0.5f,
                                          juce::jmax (0.0f, area.getWidth() - 1.0f),
                                          juce::jmax (0.0f, area.getHeight() - 1.0f));
    g.setColour (Palette::panelOutline);
    g.drawRoundedRectangle (outline, cornerRadius, 1.0f);
}
