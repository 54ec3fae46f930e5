#include "ui/spectrum/SpectrumView.h"

#include "analysis/EqBandTable.h"
#include "analysis/SpectrumCurve.h"
#include "ui/style/Fonts.h"
#include "ui/style/PanelledBackground.h"
#include "ui/style/Palette.h"
#include "ui/spectrum/SpectrumFormatters.h"
#include "ui/spectrum/SpectrumReadout.h"
#include "ui/spectrum/SpectrumScales.h"

#include <cmath>
#include <optional>
#include <utility>

namespace
{
using SpectrumScales::differenceRangeDb;
using SpectrumScales::eqRangeDb;
using SpectrumScales::spectrumRangeDb;

constexpr float panelCorner = 16.0f;
constexpr float curveOvershoot = 2.0f; // a curve may leave its plot by this much, then is clipped
constexpr float curveWidth = 2.0f;
constexpr float differenceWidth = 1.8f;
constexpr float hatchSpacing = 9.0f;
constexpr float hatchCutMargin = 2.0f;

constexpr float minorFrequencies[] = {30,  40,  60,  70,   80,   90,   300,  400,  600,
                                      700, 800, 900, 3000, 4000, 6000, 7000, 8000, 9000};
constexpr float majorFrequencies[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
constexpr float eqScaleLevels[] = {12, 6, 0, -6, -12};

// The scale labels read "0" without a sign, every other level signed ("+6", "-12").
juce::String gainScaleText (float levelDb)
{
    return levelDb == 0.0f ? juce::String ("0") : formatSignedDb (levelDb, 0);
}

// Visits the stretches of consecutive usable indices below count, as [begin, end) ranges. The
// curves can hold infinite and NaN values (one bad bin of an analyser's spectrum spreads over
// dozens of display values); such a value is treated as absent and breaks the curve there,
// instead of handing JUCE's paths a coordinate that is not a number.
template <typename Usable, typename Visit> void forEachRun (size_t count, Usable&& usable, Visit&& visit)
{
    size_t i = 0;
    while (i < count)
    {
        while (i < count && ! usable (i))
            ++i;
        const size_t begin = i;
        while (i < count && usable (i))
            ++i;
        if (begin < i)
            visit (begin, i);
    }
}

void fillRoundedBox (juce::Graphics& g, juce::Rectangle<float> box, float corner, float alpha)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillRoundedRectangle (box, corner);
}
} // namespace

void SpectrumView::paint (juce::Graphics& g)
{
    drawStaticLayer (g);
    paintCurves (g);
    paintLegend (g);
    paintDifferenceCurve (g);

    if (refCutoffHz > 0.0f && hasRef)
    {
        drawCutoffShading (g, getMainPlotArea(), true);
        drawCutoffShading (g, getDifferencePlotArea(), false);
    }

    if (message.isNotEmpty())
    {
        const auto main = getMainPlotArea();
        g.setColour (Palette::textDim);
        g.setFont (uiFont (18.0f, juce::Font::plain));
        g.drawText (message, main.withHeight (juce::jmax (main.getHeight() - main.getHeight() * 0.35f, 0.0f)),
                    juce::Justification::centred, true);
    }

    // Over the legend, the cutoff shading and its box: a point can sit under any of them and
    // must stay visible where it can be grabbed.
    paintPoints (g);
    paintReadout (g);
}

bool SpectrumView::drawsWhatLiesBeneathAt (float pixelScale) const noexcept
{
    return isVisible() && ! getBounds().isEmpty() && getParentComponent() != nullptr && isWholePixelScale (pixelScale);
}

SpectrumView::BaseLayerKey SpectrumView::layerKey (float pixelScale) const
{
    const auto* parent = getParentComponent();
    const auto backdrop = parent != nullptr ? getLocalArea (parent, parent->getLocalBounds()) : juce::Rectangle<int>();
    return {getWidth(), getHeight(), pixelScale, title, backdrop};
}

bool SpectrumView::startDrawingBeneath (float pixelScale)
{
    const auto key = layerKey (pixelScale);
    if (! drawsWhatLiesBeneathAt (pixelScale) || key == baseLayerKey || key.backdrop.isEmpty())
        return false;

    beneathAhead.finish();
    staticLayer.setPixelFormat (juce::Image::RGB);
    const auto image = staticLayer.imageAhead (getLocalBounds().toFloat(), pixelScale);
    beneathWrittenAhead = image.isValid() && beneathAhead.start (image, key.backdrop.toFloat(), pixelScale,
                                                                 {{getLocalBounds().toFloat(), panelCorner}});
    beneathAheadKey = key;
    return beneathWrittenAhead;
}

void SpectrumView::setBackdrop (std::function<void (juce::Graphics&)> paintBeneath)
{
    paintBackdrop = std::move (paintBeneath);
    staticLayer.invalidate();
    repaint();
}

// The window's background under the view, the panel, both grids, the scales and the caption
// change only with the size, the pixel scale, topDb and the caption's language, so they are drawn
// once into an image and blitted on every later frame. They lie outside the main plot's clip and
// under nothing drawn later, so drawing them first gives the same picture as drawing the
// difference plot's part after the curves. With the background in the image the view is opaque,
// and a repaint of it no longer repaints the editor beneath.
void SpectrumView::drawStaticLayer (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = layerKey (scale);
    beneathAhead.finish();
    const bool writtenAhead = std::exchange (beneathWrittenAhead, false) && key == beneathAheadKey;

    const auto drawBackdrop = [this, &key] (juce::Graphics& target)
    {
        if (key.backdrop.isEmpty())
            return;
        if (paintBackdrop != nullptr)
            paintBackdrop (target);
        else
            fillBackgroundGradient (target, key.backdrop.toFloat());
    };

    // The dB scale is the layer's content over the rest as its base. At a fractional pixel
    // scale (125 %, 150 % displays) both are drawn directly, in paintStaticLayer's order.
    staticLayer.setPixelFormat (key.backdrop.isEmpty() ? juce::Image::ARGB : juce::Image::RGB);
    const bool baseChanged = ! (key == baseLayerKey);
    const bool scaleChanged = staticLayerTopDb != topDb;
    baseLayerKey = key;
    staticLayerTopDb = topDb;
    staticLayer.paint (
        g, getLocalBounds().toFloat(), scaleChanged, baseChanged,
        [&] (juce::Graphics& target)
        {
            // Into the image, the gradient and the panel over it are written in one pass (unless
            // they were, ahead of this paint).
            if (&target != &g && ! key.backdrop.isEmpty())
            {
                if (! writtenAhead)
                    drawBackgroundWithPanels (staticLayer.getImage(), key.backdrop.toFloat(), scale,
                                              {{getLocalBounds().toFloat(), panelCorner}});
            }
            else
            {
                drawBackdrop (target);
                drawPanel (target, getLocalBounds().toFloat(), panelCorner);
            }
            paintBaseLayer (target);
        },
        [this] (juce::Graphics& target) { paintSpectrumScale (target); });
}

// The spectrum's dB scale shares no pixel with the parts of the base layer drawn after it in
// paintStaticLayer (the EQ scale lies right of the plot, the difference plot and its caption
// below the frequency labels), so drawing it over the finished base layer gives the same picture.
void SpectrumView::paintStaticLayer (juce::Graphics& g) const
{
    drawPanel (g, getLocalBounds().toFloat(), panelCorner);
    paintBaseLayer (g);
    paintSpectrumScale (g);
}

void SpectrumView::paintSpectrumScale (juce::Graphics& g) const
{
    const auto main = getMainPlotArea();
    g.setFont (makeFont (13.0f));
    const float bottomDb = topDb - spectrumRangeDb;
    float levels[SpectrumScales::maxSpectrumScaleLines];
    // A top so far out that subtracting 66 changes nothing leaves no span to place lines in.
    const int numLevels = bottomDb < topDb ? SpectrumScales::spectrumScaleLevels (topDb, levels) : 0;
    for (int i = 0; i < numLevels; ++i)
    {
        const float y = main.getY() + (levels[i] - topDb) * main.getHeight() / (bottomDb - topDb);
        g.setColour (Palette::gridMajor);
        g.drawHorizontalLine (juce::roundToInt (y), main.getX(), main.getRight());
        g.setColour (Palette::textDim);
        g.drawText (SpectrumScales::scaleLevelText (levels[i]),
                    juce::Rectangle<float> (main.getX() - 40.0f, y - 8.0f, 36.0f, 16.0f),
                    juce::Justification::centredRight, true);
    }
}

void SpectrumView::paintBaseLayer (juce::Graphics& g) const
{
    const auto main = getMainPlotArea();
    const auto diff = getDifferencePlotArea();

    drawGrid (g, main, true);

    // EQ gain scale, right of the main plot.
    g.setFont (makeFont (12.0f));
    g.setColour (Palette::eqGreen.withAlpha (0.55f));
    for (const float level : eqScaleLevels)
        g.drawText (gainScaleText (level),
                    juce::Rectangle<float> (main.getRight() + 3.0f, gainToY (level) - 8.0f, 28.0f, 16.0f),
                    juce::Justification::centredLeft, true);

    // Difference plot: grid, its dB scale and the caption above it.
    drawGrid (g, diff, false);
    g.setFont (makeFont (13.0f));
    for (int step = 0; step <= 8; ++step)
    {
        const float level = -differenceRangeDb + 3.0f * (float) step;
        const float y = diff.getY() + diff.getHeight() * (differenceRangeDb - level) / (2.0f * differenceRangeDb);
        g.setColour (level == 0.0f ? Palette::textDim : Palette::gridMajor);
        g.drawHorizontalLine (juce::roundToInt (y), diff.getX(), diff.getRight());
        if (std::fmod (std::abs (level), 6.0f) < 0.01f)
        {
            g.setColour (Palette::textDim);
            g.drawText (gainScaleText (level), juce::Rectangle<float> (diff.getX() - 40.0f, y - 8.0f, 36.0f, 16.0f),
                        juce::Justification::centredRight, true);
        }
    }

    g.setColour (Palette::textDim);
    g.setFont (uiFont (13.0f, juce::Font::bold));
    g.drawFittedText (title,
                      juce::Rectangle<int> (juce::roundToInt (main.getX()), juce::roundToInt (diff.getY() - 22.0f),
                                            juce::roundToInt (main.getWidth()), 18),
                      juce::Justification::centredLeft, 1, 0.8f);
}

void SpectrumView::drawGrid (juce::Graphics& g, juce::Rectangle<float> area, bool withLabels) const
{
    g.setColour (Palette::gridMinor);
    for (const float hz : minorFrequencies)
        g.drawVerticalLine (juce::roundToInt (freqToX (hz, area)), area.getY(), area.getBottom());

    g.setFont (makeFont (13.0f));
    for (const float hz : majorFrequencies)
    {
        const float x = freqToX (hz, area);
        g.setColour (Palette::gridMajor);
        g.drawVerticalLine (juce::roundToInt (x), area.getY(), area.getBottom());

        if (withLabels)
        {
            const auto label = hz >= 1000.0f ? juce::String ((int) (hz / 1000.0f)) + "k" : juce::String ((int) hz);
            g.setColour (Palette::textDim);
            g.drawText (label, juce::Rectangle<float> (x - 24.0f, area.getBottom() + 6.0f, 48.0f, 18.0f),
                        juce::Justification::centred, true);
        }
    }
}

namespace
{
// The path of a curve over a plot, one sub-path per stretch of finite values: value topValue on
// the area's top edge, bottomValue on its bottom edge, never more than 2 px outside it. With a
// baseY, each stretch is closed down (or up) to that line instead, reaching the plot's left and
// right edges where the stretch starts or ends the curve: for a curve without gaps this is the
// stroke continued to (right, baseY) and (left, baseY) and closed.
juce::Path traceCurve (const std::vector<float>& curve, const std::vector<float>& frequencies,
                       juce::Rectangle<float> area, float topValue, float bottomValue, std::optional<float> baseY)
{
    juce::Path path;
    const size_t count = juce::jmin (curve.size(), frequencies.size());
    const float scale = area.getHeight() / (bottomValue - topValue);
    const float highest = area.getY() - curveOvershoot;
    const float lowest = area.getBottom() + curveOvershoot;

    // Infinite values clamp to the overshoot; NaN (a bad value, or a scale with no span) does not.
    const auto yAt = [&] (size_t i)
    {
        const float y = area.getY() + (curve[i] - topValue) * scale;
        return y < highest ? highest : juce::jmin (y, lowest);
    };
    const auto usable = [&] (size_t i) { return std::isfinite (curve[i]) && ! std::isnan (yAt (i)); };

    forEachRun (count, usable,
                [&] (size_t begin, size_t end)
                {
                    path.startNewSubPath (SpectrumScales::freqToX (frequencies[begin], area), yAt (begin));
                    for (size_t i = begin + 1; i < end; ++i)
                        path.lineTo (SpectrumScales::freqToX (frequencies[i], area), yAt (i));

                    if (baseY.has_value())
                    {
                        const float startX = SpectrumScales::freqToX (frequencies[begin], area);
                        const float endX = SpectrumScales::freqToX (frequencies[end - 1], area);
                        path.lineTo (end == count ? area.getRight() : endX, *baseY);
                        path.lineTo (begin == 0 ? area.getX() : startX, *baseY);
                        path.closeSubPath();
                    }
                });
    return path;
}
} // namespace

juce::Path SpectrumView::curveToPath (const std::vector<float>& curve, juce::Rectangle<float> area, float topValue,
                                      float bottomValue) const
{
    return traceCurve (curve, frequencies, area, topValue, bottomValue, std::nullopt);
}

void SpectrumView::paintCurves (juce::Graphics& g) const
{
    const auto main = getMainPlotArea();
    const juce::PathStrokeType stroke (curveWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (main.toNearestInt());

    if (hasRef)
    {
        const auto path = curveToPath (refCurve, main, topDb, topDb - spectrumRangeDb);
        g.setColour (Palette::refOrange.withAlpha (0.1f));
        g.fillPath (traceCurve (refCurve, frequencies, main, topDb, topDb - spectrumRangeDb, main.getBottom()));
        g.setColour (Palette::refOrange);
        g.strokePath (path, stroke);
    }

    if (hasMix)
    {
        g.setColour (Palette::mixCyan);
        g.strokePath (curveToPath (mixCurve, main, topDb, topDb - spectrumRangeDb), stroke);
    }

    const float zeroY = gainToY (0.0f);
    g.setColour (Palette::eqGreen.withAlpha (0.18f));
    g.drawHorizontalLine (juce::roundToInt (zeroY), main.getX(), main.getRight());

    const auto eqPath = curveToPath (eqCurve, main, eqRangeDb, -eqRangeDb);
    const auto eqColour = eqEnabled ? Palette::eqGreen : Palette::textDim;
    g.setColour (eqColour.withAlpha (0.12f));
    g.fillPath (traceCurve (eqCurve, frequencies, main, eqRangeDb, -eqRangeDb, zeroY));
    g.setColour (eqColour.withAlpha (eqEnabled ? 0.95f : 0.5f));
    g.strokePath (eqPath, stroke);
}

void SpectrumView::paintPoints (juce::Graphics& g) const
{
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (getMainPlotArea().toNearestInt());
    g.setFont (uiFont (13.0f, juce::Font::bold));

    for (int band = 0; band < numEqBands; ++band)
    {
        const auto point = getPointPosition (band);
        const bool on = getParameterValue (bandParameterId (band, BandParameter::on)) > 0.5f;
        const auto colour = bandColour (band);

        float radius = 9.0f;
        if (band == selectedIndex)
        {
            g.setColour (colour.withAlpha (0.25f));
            g.fillEllipse (point.x - 16.0f, point.y - 16.0f, 32.0f, 32.0f);
            radius = 11.0f;
        }
        else if (band == hoverIndex || band == dragIndex)
        {
            radius = 11.0f;
        }

        const juce::Rectangle<float> dot (point.x - radius, point.y - radius, 2.0f * radius, 2.0f * radius);
        g.setColour (on && eqEnabled ? colour : colour.withAlpha (0.35f));
        g.fillEllipse (dot);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawText (juce::String (band + 1), dot, juce::Justification::centred, true);
    }
}

void SpectrumView::paintLegend (juce::Graphics& g) const
{
    const auto main = getMainPlotArea();
    auto legend = juce::Rectangle<float> (main.getRight() - 300.0f, main.getY() + 8.0f, 292.0f, 20.0f);
    const auto top = legend.getY();
    const auto height = legend.getHeight();
    g.setFont (uiFont (14.0f, juce::Font::bold));

    const struct
    {
        const char* text;
        juce::Colour colour;
        float width;
    } entries[] = {
        {eqEnabled ? "MIX + EQ" : "MIX", Palette::mixCyan, 112.0f},
        {"REF", Palette::refOrange, 70.0f},
        {"EQ", eqEnabled ? Palette::eqGreen : Palette::textDim, 60.0f},
    };

    for (const auto& entry : entries)
    {
        const auto slice = legend.removeFromLeft (entry.width);
        g.setColour (entry.colour);
        g.fillRect (juce::Rectangle<float> (slice.getX(), top + height * 0.5f - 1.5f, 18.0f, 3.0f));
        g.drawText (
            entry.text,
            juce::Rectangle<float> (slice.getX() + 24.0f, top, juce::jmax (slice.getWidth() - 24.0f, 0.0f), height),
            juce::Justification::centredLeft, true);
    }
}

void SpectrumView::paintDifferenceCurve (juce::Graphics& g) const
{
    if (! hasDiff)
        return;

    const auto diff = getDifferencePlotArea();
    juce::Graphics::ScopedSaveState cut (g);

    auto visible = diff;
    if (refCutoffHz > 0.0f && hasRef)
    {
        const float cx = freqToX (cutoffComparisonShare * refCutoffHz, diff);
        visible = {juce::jmin (diff.getX(), cx), diff.getY(), juce::jmax (cx - diff.getX(), 0.0f), diff.getHeight()};
    }
    g.reduceClipRegion (visible.toNearestInt());

    const float zeroY = diff.getY() + diff.getHeight() * 0.5f;
    const auto path = curveToPath (diffCurve, diff, differenceRangeDb, -differenceRangeDb);

    // The shaded area between the curve and the 0 dB line, clamped to the plot.
    juce::Path fill;
    const auto finite = [this] (size_t i) { return std::isfinite (diffCurve[i]); };
    forEachRun (juce::jmin (diffCurve.size(), frequencies.size()), finite,
                [&] (size_t begin, size_t end)
                {
                    fill.startNewSubPath (freqToX (frequencies[begin], diff), zeroY);
                    for (size_t i = begin; i < end; ++i)
                    {
                        const float y = diff.getY() + diff.getHeight() * (differenceRangeDb - diffCurve[i]) /
                                                          (2.0f * differenceRangeDb);
                        fill.lineTo (freqToX (frequencies[i], diff), juce::jlimit (diff.getY(), diff.getBottom(), y));
                    }
                    fill.lineTo (freqToX (frequencies[end - 1], diff), zeroY);
                    fill.closeSubPath();
                });

    {
        juce::Graphics::ScopedSaveState upper (g);
        g.reduceClipRegion (juce::Rectangle<float> (diff.getX(), juce::jmin (zeroY, diff.getY()), diff.getWidth(),
                                                    juce::jmax (zeroY - diff.getY(), 0.0f))
                                .toNearestInt());
        g.setColour (Palette::positiveRed.withAlpha (0.3f));
        g.fillPath (fill);
    }
    {
        juce::Graphics::ScopedSaveState lower (g);
        g.reduceClipRegion (
            juce::Rectangle<float> (diff.getX(), zeroY, diff.getWidth(), juce::jmax (diff.getBottom() - zeroY, 0.0f))
                .toNearestInt());
        g.setColour (Palette::negativePurple.withAlpha (0.3f));
        g.fillPath (fill);
    }

    g.setColour (Palette::textLight);
    g.strokePath (path,
                  juce::PathStrokeType (differenceWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void SpectrumView::drawCutoffShading (juce::Graphics& g, juce::Rectangle<float> area, bool withBox) const
{
    const float cx = freqToX (refCutoffHz, area);
    const float sx = juce::jlimit (area.getX(), area.getRight(), cx);
    const juce::Rectangle<float> shaded (sx, area.getY(), juce::jmax (area.getRight() - sx, 0.0f), area.getHeight());

    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (shaded.toNearestInt());
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (shaded);

        // 45° hatch rising to the right, 9 px apart. One path of line segments fills exactly what
        // a drawLine per segment would (the segments never share a pixel) in a single pass. Each
        // line is cut to the shaded columns (with a margin wider than its half-thickness, so its
        // cut ends stay outside the clip): most lines start far left of a narrow shaded range,
        // and their full length would only fill the renderer's edge table with invisible edges.
        const float left = shaded.getX() - hatchCutMargin, right = shaded.getRight() + hatchCutMargin;
        juce::Path hatch;
        for (float o = -area.getHeight(); o < shaded.getWidth(); o += hatchSpacing)
        {
            const float x0 = sx + o, x1 = x0 + area.getHeight();
            const float from = juce::jmax (x0, left), to = juce::jmin (x1, right);
            if (from < to)
                hatch.addLineSegment ({from, area.getBottom() - (from - x0), to, area.getBottom() - (to - x0)}, 1.0f);
        }
        g.setColour (Palette::accentOrange.withAlpha (0.18f));
        g.fillPath (hatch);
    }

    g.setColour (Palette::accentOrange.withAlpha (0.8f));
    g.drawVerticalLine (juce::roundToInt (cx), area.getY(), area.getBottom());

    if (! withBox || cutoffMessage.isEmpty())
        return;

    const auto font = uiFont (14.0f, juce::Font::bold);
    const auto text = juce::String (juce::CharPointer_UTF8 ("\xe2\x9a\xa0  ")) + cutoffMessage;
    const float boxWidth = juce::jmin (font.getStringWidthFloat (text) + 24.0f, area.getWidth() - 20.0f);
    const juce::Rectangle<float> box (area.getRight() - boxWidth - 8.0f, area.getBottom() - 34.0f, boxWidth, 26.0f);
    fillRoundedBox (g, box, 6.0f, 0.75f);

    g.setColour (Palette::accentOrange);
    g.setFont (font);
    g.drawFittedText (text,
                      juce::Rectangle<int> (juce::roundToInt (box.getX()) + 10, juce::roundToInt (box.getY()),
                                            juce::jmax (0, juce::roundToInt (box.getWidth()) - 20), 26),
                      juce::Justification::centred, 1, 0.75f);
}

void SpectrumView::paintReadout (juce::Graphics& g) const
{
    const auto main = getMainPlotArea();
    const int band = dragIndex >= 0 ? dragIndex : hoverIndex;
    juce::String text;
    float anchorX = 0.0f;
    juce::Colour colour = Palette::textLight;

    if (band >= 0)
    {
        text = SpectrumReadout::pointText (band, getParameterValue (bandParameterId (band, BandParameter::frequency)),
                                           getParameterValue (bandParameterId (band, BandParameter::gain)),
                                           getParameterValue (bandParameterId (band, BandParameter::q)));
        anchorX = getPointPosition (band).x;
        colour = bandColour (band);
    }
    else if (main.getX() <= mousePosition.x && mousePosition.x <= main.getRight() && (hasMix || hasRef))
    {
        const int n = (int) frequencies.size();
        const auto j = (size_t) SpectrumReadout::frequencyIndexAt (mousePosition.x, main, n);
        const auto diff = getDifferencePlotArea();

        g.setColour (Palette::textLight.withAlpha (0.35f));
        const int x = juce::roundToInt (mousePosition.x);
        g.drawVerticalLine (x, main.getY(), main.getBottom());
        g.drawVerticalLine (x, diff.getY(), diff.getBottom());

        // A curve shorter than the display frequencies has no value here: shown as absent.
        const auto valueAt = [j] (bool present, const std::vector<float>& curve) -> const float*
        { return present && j < curve.size() ? &curve[j] : nullptr; };

        SpectrumReadout::CurveValues values;
        values.mix = valueAt (hasMix, mixCurve);
        values.ref = valueAt (hasRef, refCurve);
        values.diff = valueAt (hasDiff, diffCurve);
        text = SpectrumReadout::mouseText (frequencies[j], values);
        anchorX = mousePosition.x;
    }

    if (text.isEmpty())
        return;

    const auto font = uiFont (15.0f, juce::Font::bold);
    const float boxWidth = font.getStringWidthFloat (text) + 24.0f;
    const juce::Rectangle<float> box (SpectrumReadout::boxX (anchorX, boxWidth, main.getRight()), main.getY() + 36.0f,
                                      boxWidth, 26.0f);
    fillRoundedBox (g, box, 5.0f, 0.8f);
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, box, juce::Justification::centred, true);
}
