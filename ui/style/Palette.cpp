/*
 * Builds the window's diagonal background gradient and draws its rounded panels in the palette's
 * colours. panelPaths computes a panel's fill and its outline's stroke once, so fillPanel can draw
 * them into several clips; drawPanel joins the two, using the context's physical pixel scale.
 */
#include "ui/style/Palette.h"

juce::Colour bandColour (int index) noexcept
{
    const int last = (int) Palette::bandColours.size() - 1;
    // Out-of-range indices take the nearest end colour: -1 gives band 0 and 9 gives band 6.
    return Palette::bandColours[(size_t) juce::jlimit (0, last, index)];
}

juce::ColourGradient backgroundGradient (juce::Rectangle<float> area)
{
    juce::ColourGradient gradient (juce::Colour (0xff15292b), area.getTopLeft(), juce::Colour (0xff7150c0),
                                   area.getBottomRight(), false);
    // A third stop at 0.55 sits between the dark top-left and the purple bottom-right.
    gradient.addColour (0.55, juce::Colour (0xff3a7185));
    return gradient;
}

void fillBackgroundGradient (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (backgroundGradient (area));
    g.fillRect (area);
}

PanelPaths panelPaths (juce::Rectangle<float> area, float cornerRadius, float pixelScale)
{
    PanelPaths paths;
    paths.fill.addRoundedRectangle (area, cornerRadius);

    juce::Path outline;
    // Inset by half a pixel and shrunk by one, so the 1-pixel stroke centred on this rectangle
    // stays inside area; jmax keeps an area under 1 pixel from getting a negative size.
    outline.addRoundedRectangle (juce::Rectangle<float> (area.getX() + 0.5f, area.getY() + 0.5f,
                                                         juce::jmax (0.0f, area.getWidth() - 1.0f),
                                                         juce::jmax (0.0f, area.getHeight() - 1.0f)),
                                 cornerRadius);
    // As Graphics::strokePath strokes it: flattened for the context's pixel scale.
    juce::PathStrokeType (1.0f).createStrokedPath (paths.outline, outline, {}, pixelScale);
    return paths;
}

void fillPanel (juce::Graphics& g, const PanelPaths& paths)
{
    g.setColour (Palette::panelFill);
    g.fillPath (paths.fill);
    g.setColour (Palette::panelOutline);
    g.fillPath (paths.outline);
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    // The scale passed here flattens the stroke as strokePath would in this context.
    fillPanel (g, panelPaths (area, cornerRadius, g.getInternalContext().getPhysicalPixelScaleFactor()));
}
