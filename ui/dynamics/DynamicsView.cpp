/*
 * Paints the dynamics page: five metric cards, a comparison strip, a loudness timeline with a play
 * position and mouse readout, and a loudness distribution, all placed by layoutDynamicsView.
 * setData stores the records, counts changes of the timelines in timelineVersion, and repaints
 * only when something shown changed. paintComposed keeps backdrop, cards and timeline in layers
 * composed into one opaque image; paint's own path draws the backdrop directly and passes cards
 * and timeline through cached images. Each cached part keeps a key of what it last drew and
 * redraws only when that key changes.
 */
#include "ui/dynamics/DynamicsView.h"

#include "ui/dynamics/ClearPixelsPanel.h"
#include "ui/dynamics/DistributionScale.h"
#include "ui/dynamics/DynamicsFormat.h"
#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"
#include "ui/dynamics/TimelinePath.h"
#include "ui/text/UiText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
using Just = juce::Justification;

constexpr float cardCornerRadius = 14.0f;
constexpr float stripCornerRadius = 12.0f;
constexpr float panelCornerRadius = 14.0f;
// Mix durations under this many seconds get no comparison in the strip.
constexpr double shortestComparedSeconds = 10.0;

const juce::String mixLabel ("MIX");
const juce::String refLabel ("REF");
const juce::String deltaPrefix (juce::CharPointer_UTF8 ("\xce\x94 "));

// Alpha bytes of the timeline and distribution elements.
constexpr juce::uint8 timelineRefAreaAlpha = 41;
constexpr juce::uint8 timelineRefLineAlpha = 230;
constexpr juce::uint8 playPositionAlpha = 128;
constexpr juce::uint8 mousePositionAlpha = 89;
constexpr juce::uint8 readoutBoxAlpha = 204;
constexpr juce::uint8 distributionRefAreaAlpha = 56;
constexpr juce::uint8 distributionMixAreaAlpha = 46;

constexpr float distributionRefLineWidth = 1.5f;
constexpr float distributionMixLineWidth = 2.0f;

// The empty test keeps memcmp away from the data pointers of empty vectors.
bool sameSamples (const std::vector<float>& a, const std::vector<float>& b) noexcept
{
    // Bitwise, so that two timelines with the same gaps (NaN) compare equal.
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
}

// Every field alike, bit for bit (so that NaN, "no value", equals itself).
bool sameResult (const DynamicsResult& a, const DynamicsResult& b) noexcept
{
    // Ten doubles, two vectors and a bool with the seven bytes after it; any new field changes the
    // size and stops the build.
    static_assert (sizeof (DynamicsResult) ==
                       sizeof (bool) + 7 + 10 * sizeof (double) + 2 * sizeof (std::vector<float>),
                   "a field was added to DynamicsResult: compare it here too");
    // Bitwise, so NaN equals NaN, while 0.0 and −0.0 count as different.
    const auto same = [] (double x, double y) { return std::memcmp (&x, &y, sizeof (double)) == 0; };
    return a.valid == b.valid && same (a.integratedLufs, b.integratedLufs) && same (a.loudnessRange, b.loudnessRange) &&
           same (a.truePeakDb, b.truePeakDb) && same (a.samplePeakDb, b.samplePeakDb) && same (a.rmsDb, b.rmsDb) &&
           same (a.crestFactor, b.crestFactor) && same (a.peakToLoudness, b.peakToLoudness) &&
           same (a.maxShortTerm, b.maxShortTerm) && same (a.loudestSection, b.loudestSection) &&
           same (a.seconds, b.seconds) && sameSamples (a.timeline, b.timeline) &&
           sameSamples (a.histogram, b.histogram);
}

void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, Just justification,
                 float minimumHorizontalScale)
{
    // Rounded to whole pixels and held to one line, with the text squeezed down to
    // minimumHorizontalScale of its width before it is cut short.
    g.drawFittedText (text, area.toNearestInt(), justification, 1, minimumHorizontalScale);
}

void horizontalGridLine (juce::Graphics& g, float y, juce::Rectangle<float> plot)
{
    // drawHorizontalLine takes a whole pixel row; the nearest one is used.
    g.drawHorizontalLine (juce::roundToInt (y), plot.getX(), plot.getRight());
}

void verticalGridLine (juce::Graphics& g, float x, juce::Rectangle<float> plot)
{
    g.drawVerticalLine (juce::roundToInt (x), plot.getY(), plot.getBottom());
}

// Areas that draw nothing outside their own bounds are skipped when the clip misses them.
bool clipMeets (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Tested on the smallest whole-pixel rectangle that contains the area.
    return g.clipRegionIntersects (area.getSmallestIntegerContainer());
}

// A panel drawn by g, which draws over clear pixels where clear is given.
void drawPanelIn (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area, float cornerRadius)
{
    if (clear != nullptr)
        drawPanelOverClearPixels (g, *clear, area, cornerRadius);
    else
        drawPanel (g, area, cornerRadius);
}

// The frame and the title of the timeline and the distribution panel; clear as for drawPanelIn.
// Without panel, the title alone (the panel lies beneath already).
void drawPlotPanelFrame (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area,
                         juce::Rectangle<float> titleArea, const juce::String& title, float scale, bool panel = true)
{
    // The distribution passes panel false when its panel already lies in the beneath layer.
    if (panel)
        drawPanelIn (g, clear, area, panelCornerRadius);
    g.setColour (Palette::textDim);
    g.setFont (uiFont (13.5f * scale, juce::Font::bold));
    g.drawText (title, titleArea, Just::centredLeft);
}
} // namespace

DynamicsView::~DynamicsView() = default;

void DynamicsView::setBackdrop (std::function<void (juce::Graphics&)> paintBeneath, bool windowBackground)
{
    // Work on the beneath layer is finished before that layer and its key are reset.
    beneathAhead.finish();
    paintBackdrop = std::move (paintBeneath);
    backdropIsWindowBackground = windowBackground;
    cardsWithBackdrop.invalidate();
    beneathLayer.invalidate();
    beneathLayerKey = {};
    // Every image holding the old backdrop is invalidated, so the next paint draws them afresh;
    // the view claims to be opaque only while it has a backdrop to paint.
    setOpaque (paintBackdrop != nullptr);
    repaint();
}

bool DynamicsView::drawsWhatLiesBeneathAt (float pixelScale) const noexcept
{
    // All of these must hold for the composed path: a window-background backdrop, a visible view
    // with a size and a parent (beneathKey reads the backdrop area from it), and a whole display
    // scale.
    return paintBackdrop != nullptr && backdropIsWindowBackground && isVisible() && ! getBounds().isEmpty() &&
           getParentComponent() != nullptr && isWholePixelScale (pixelScale);
}

DynamicsView::BeneathKey DynamicsView::beneathKey (float pixelScale) const
{
    const auto* parent = getParentComponent();
    // The parent's bounds in this view's coordinates, so the key changes whenever the view moves
    // within its parent, not only when it resizes.
    const auto backdrop = parent != nullptr ? getLocalArea (parent, parent->getLocalBounds()) : juce::Rectangle<int>();
    return {getWidth(), getHeight(), pixelScale, backdrop};
}

bool DynamicsView::distributionBeneath (const DynamicsLayout& layout) noexcept
{
    // The panel goes into the beneath layer only when its pixels, widened by one for rounding,
    // meet neither the cards and strip nor the readout area; the readout box can hang below a very
    // low timeline into it.
    const auto panel = layout.distribution.getSmallestIntegerContainer().expanded (1);
    const auto cards = layout.cards.front().getUnion (layout.cards.back()).getUnion (layout.strip);
    return ! panel.intersects (cards.getSmallestIntegerContainer()) &&
           ! panel.intersects (readoutRepaintArea (layout).getSmallestIntegerContainer());
}

std::vector<RoundedPanel> DynamicsView::panelsBeneath (const DynamicsLayout& layout) const
{
    // Otherwise nothing is baked in, and drawLoudnessDistribution draws its own panel.
    if (! distributionBeneath (layout))
        return {};
    return {{layout.distribution, panelCornerRadius}};
}

// Starts writing the beneath layer ahead of the next paint, for the key that size and scale would
// give. It returns false and starts nothing when the composed path is off, when the layer already
// holds that key, or when there is no backdrop area. Its layout comes from the current size, not
// from a paint.
bool DynamicsView::startDrawingBeneath (float pixelScale)
{
    const auto key = beneathKey (pixelScale);
    if (! drawsWhatLiesBeneathAt (pixelScale) || key == beneathLayerKey || key.backdrop.isEmpty())
        return false;

    // An earlier start is finished before the layer's image is handed out again.
    beneathAhead.finish();
    const auto image = beneathLayer.imageAhead (getLocalBounds().toFloat(), pixelScale);
    // An invalid image leaves the flag false, so the next paint draws the gradient and panels
    // itself.
    beneathWrittenAhead =
        image.isValid() &&
        beneathAhead.start (image, key.backdrop.toFloat(), pixelScale,
                            panelsBeneath (layoutDynamicsView ((float) getWidth(), (float) getHeight())));
    beneathAheadKey = key;
    return beneathWrittenAhead;
}

void DynamicsView::updateBeneath (float pixelScale, const DynamicsLayout& layout)
{
    beneathAhead.finish();
    const auto key = beneathKey (pixelScale);
    // exchange clears the flag, so work done ahead counts for one paint only, and only while the
    // key matches. Example: a resize between the start and the paint changes the width in the key,
    // so the paint draws the layer again.
    const bool writtenAhead = std::exchange (beneathWrittenAhead, false) && key == beneathAheadKey;
    // The new key is stored before the update, so the next paint with the same key reports no
    // change.
    const bool changed = ! (key == beneathLayerKey);
    beneathLayerKey = key;
    beneathLayer.update (pixelScale, getLocalBounds().toFloat(), changed,
                         [&] (juce::Graphics& target)
                         {
                             // The gradient and the panel over it are written in one pass (unless
                             // they were, ahead of this paint).
                             if (! key.backdrop.isEmpty())
                             {
                                 if (! writtenAhead)
                                     drawBackgroundWithPanels (beneathLayer.getImage(), key.backdrop.toFloat(),
                                                               pixelScale, panelsBeneath (layout));
                                 return;
                             }
                             // With an empty backdrop area, the backdrop function paints through
                             // the context and the panels are drawn over it.
                             paintBackdrop (target);
                             for (const auto& panel : panelsBeneath (layout))
                                 drawPanel (target, panel.area, panel.cornerRadius);
                         });
}

void DynamicsView::setData (const DynamicsResult& mix, const DynamicsResult* reference, float newRefOffsetDb,
                            double newPlayheadSeconds, int newLanguage)
{
    // The offset shifts drawn curves: a value that is not a number would put NaN coordinates
    // into the paths.
    const float offset = std::isfinite (newRefOffsetDb) ? newRefOffsetDb : 0.0f;

    // The timelines are judged apart from the other fields, because a change to them bumps
    // timelineVersion, which keys the path cache, the top loudness scan and the timeline image. A
    // reference appearing or going, or a new offset, counts as a change too.
    const bool timelinesChanged =
        ! sameSamples (mix.timeline, mixStats.timeline) || (reference != nullptr) != hasReference ||
        (reference != nullptr && ! sameSamples (reference->timeline, refStats.timeline)) || offset != refOffsetDb;
    if (timelinesChanged)
        ++timelineVersion;
    // Nothing new (the host stopped): no repaint, which at 200 % costs several milliseconds.
    const bool unchanged = ! timelinesChanged && sameResult (mix, mixStats) &&
                           (reference == nullptr || sameResult (*reference, refStats)) &&
                           newPlayheadSeconds == playheadSeconds && newLanguage == language;

    // Stored even when unchanged, so the next call compares against this one; refStats keeps its
    // last value when reference is null, and hasReference records whether it is shown.
    mixStats = mix;
    hasReference = reference != nullptr;
    if (reference != nullptr)
        refStats = *reference;
    refOffsetDb = offset;
    playheadSeconds = newPlayheadSeconds;
    language = newLanguage;
    if (! unchanged)
        repaint();
}

void DynamicsView::mouseMove (const juce::MouseEvent& e)
{
    // hoverX is in view coordinates; the −1 set on exit lies left of any plot, which starts at
    // least the inset plus the label column from the left edge.
    hoverX = e.position.x;
    repaintReadout();
}

void DynamicsView::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1.0f;
    repaintReadout();
}

void DynamicsView::repaintReadout()
{
    // Recomputed from the current size rather than kept from the last paint, so the repainted area
    // matches the bounds as they are now.
    const auto layout = layoutDynamicsView ((float) getWidth(), (float) getHeight());
    repaint (readoutRepaintArea (layout).getSmallestIntegerContainer());
}

const std::vector<float>* DynamicsView::shownReferenceTimeline() const noexcept
{
    return hasReference ? &refStats.timeline : nullptr;
}

void DynamicsView::paint (juce::Graphics& g)
{
    const auto layout = layoutDynamicsView ((float) getWidth(), (float) getHeight());
    // Stored for the drawing methods, which read the member rather than take the scale as a
    // parameter.
    scale = layout.scale;
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // When the composed path applies it does all the painting; what follows serves other
    // backdrops, no backdrop, or fractional scales.
    if (drawsWhatLiesBeneathAt (pixelScale))
    {
        paintComposed (g, layout, pixelScale);
        return;
    }

    // The cards do not change with most new records: with a backdrop, at a whole display scale,
    // their image is kept over the backdrop beneath it in an opaque image, so a repaint copies
    // it instead of blending their translucent panels onto the backdrop again. Whole logical
    // pixels, so that the image and the backdrop drawn around it meet without a gap. (Only
    // images are copied into it, at whole device pixels: what is drawn there does not depend on
    // where the view sits, as paths would.)
    const bool keepsBackdrop = paintBackdrop != nullptr && isWholePixelScale (g);
    // cardsArea rounds outward to whole pixels; it is both the hole cut in the backdrop and the
    // area of the opaque cards image.
    const auto cardsAndStrip = cardsAndStripArea (layout);
    const auto cardsArea = cardsAndStrip.getSmallestIntegerContainer();
    if (keepsBackdrop)
    {
        // The cards image holds the backdrop beneath the cards, so a move of the view within its
        // parent invalidates it.
        const auto* parent = getParentComponent();
        const auto beneath =
            parent != nullptr ? getLocalArea (parent, parent->getLocalBounds()) : juce::Rectangle<int>();
        if (beneath != backdropBounds)
        {
            backdropBounds = beneath;
            cardsWithBackdrop.invalidate();
        }
    }

    if (paintBackdrop != nullptr)
    {
        const juce::Graphics::ScopedSaveState state (g);
        if (keepsBackdrop)
        {
            // The backdrop under the cards is left to paintCardsAndStrip, which draws it under
            // fresh cards or copies it along with them from the opaque image, so that area is not
            // painted twice.
            g.excludeClipRegion (cardsArea);
        }
        paintBackdrop (g);
    }

    // A mouse move repaints only the timeline; the other areas draw nothing outside their own
    // bounds, so they are skipped when the clip misses them.
    if (clipMeets (g, cardsAndStrip))
        paintCardsAndStrip (g, layout, keepsBackdrop ? &cardsArea : nullptr);

    const auto axes = timelineAxes (layout.timeline);
    // timelineChanged stores the new key, so it is called once per paint. intoLayer is true only
    // when the layer hands over its own context; at fractional scales the layer passes g itself.
    timelineLayer.paint (g, layout.timeline, timelineChanged(),
                         [&] (juce::Graphics& target)
                         { drawTimelineInto (target, layout.timeline, axes, &target != &g); });
    // Drawn over the timeline image and never cached, since it follows the mouse.
    drawTimelineReadout (g, axes);

    // panelBeneath is false here, because nothing in this path holds the distribution panel.
    if (clipMeets (g, layout.distribution))
        drawLoudnessDistribution (g, layout.distribution, false);
}

void DynamicsView::paintComposed (juce::Graphics& g, const DynamicsLayout& layout, float pixelScale)
{
    // What lies beneath, the cards and the timeline are each kept in an image of their own and
    // composed here into one opaque image, which the frame takes in one copy (see composeLayers).
    updateBeneath (pixelScale, layout);
    // A mouse move repaints only the timeline; the other areas draw nothing outside their own
    // bounds, so they are skipped when the clip misses them.
    if (clipMeets (g, cardsAndStripArea (layout)))
        updateCardsAndStrip (layout, pixelScale);

    const auto axes = timelineAxes (layout.timeline);
    // Drawn with intoLayer true, so dense bands go straight into the layer's pixels.
    timelineLayer.update (pixelScale, layout.timeline, timelineChanged(),
                          [&] (juce::Graphics& target) { drawTimelineInto (target, layout.timeline, axes, true); });

    // The beneath layer, updated first, lies at the bottom; the cards and then the timeline are
    // stacked over it.
    composedLayers.paint (g, pixelScale, beneathLayer, {&cardsLayer, &timelineLayer});

    drawTimelineReadout (g, axes);
    if (clipMeets (g, layout.distribution))
        drawLoudnessDistribution (g, layout.distribution, distributionBeneath (layout));
}

// Builds the cards, their texts and the strip texts, then one text key per card plus one for the
// strip. changedParts collects the areas, widened by a pixel, of the parts whose key differs from
// the last call. Example: a new true peak changes only the fourth card's key, so only that card is
// listed.
DynamicsView::CardsContent DynamicsView::cardsContent (const DynamicsLayout& layout)
{
    const auto cardsAndStrip = cardsAndStripArea (layout);
    const auto& uiText = getUiText (language);
    const auto shownText = [&uiText] (std::optional<TextId> id) { return id ? uiText[*id] : juce::String(); };
    CardsContent content{makeMetricCards (mixStats, refStats, uiText), {}, makeStripTexts(), {}};
    juce::String common;
    // Language and both validity flags go into every key, so a change to any of them redraws all
    // six parts.
    common << language << (mixStats.valid ? "v" : "-") << (isReferenceValid() ? "v" : "-");

    // One key per card and one for the strip: most changes of what they show touch one
    // card, and only the parts whose key changed are drawn again. Parts that moved are all
    // drawn again.
    if (cardsAndStrip != cardsImageArea)
        cardsImageKeys = {};
    cardsImageArea = cardsAndStrip;
    std::array<juce::String, numCardsAndStrip> keys;
    for (size_t i = 0; i < content.cards.size(); ++i)
    {
        auto& texts = content.texts[i];
        texts = makeCardTexts (content.cards[i]);
        // Every value, delta and verdict the card shows goes into its key; the title and subtitle
        // depend only on the language, which the common prefix already holds.
        keys[i] << common << "|" << texts.mixValue << "|" << texts.refValue << "|" << texts.delta << "|"
                << shownText (texts.verdict.text) << "|" << (int) texts.verdict.colour.getARGB();
    }
    const auto& strip = content.strip;
    auto& stripKey = keys.back();
    stripKey << common << "|" << shownText (strip.message);
    for (int i = 0; i < 2; ++i)
        stripKey << "|" << strip.labels[i] << "|" << strip.values[i] << "|" << (int) strip.colours[i].getARGB();

    // A part draws nothing outside its bounds; the pixel around them takes any rounding.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != cardsImageKeys[i])
            content.changedParts.addWithoutMerging (
                (i < content.cards.size() ? layout.cards[i] : layout.strip).getSmallestIntegerContainer().expanded (1));
    // Stored on every call, so a second call for the same content reports nothing changed; each
    // paint must therefore draw whatever the first call reports.
    cardsImageKeys = keys;
    return content;
}

juce::Rectangle<float> DynamicsView::cardsAndStripArea (const DynamicsLayout& layout) noexcept
{
    return layout.cards.front().getUnion (layout.cards.back()).getUnion (layout.strip);
}

void DynamicsView::drawCardsIntoLayer (juce::Graphics& g, const DynamicsLayout& layout, const CardsContent& content)
{
    // Whether drawn whole or in parts, the layer's image is clear in the changed parts, and the
    // context's clip holds them.
    const ClearPixels clear{cardsLayer.getImage(), cardsLayer.getImageTransform(), content.changedParts};
    drawCardsAndStrip (g, &clear, layout, content.cards, content.texts, content.strip);
}

void DynamicsView::updateCardsAndStrip (const DynamicsLayout& layout, float pixelScale)
{
    const auto content = cardsContent (layout);
    cardsLayer.update (pixelScale, cardsAndStripArea (layout), content.changedParts,
                       [&] (juce::Graphics& target) { drawCardsIntoLayer (target, layout, content); });
}

void DynamicsView::paintCardsAndStrip (juce::Graphics& g, const DynamicsLayout& layout,
                                       const juce::Rectangle<int>* withBackdrop)
{
    // Both cases go through cardsLayer; the lambda tells the layer's context from target by
    // address and uses clear pixels only inside the layer.
    const auto content = cardsContent (layout);
    const auto drawCards = [&] (juce::Graphics& target)
    {
        cardsLayer.paint (target, cardsAndStripArea (layout), content.changedParts,
                          [&] (juce::Graphics& t)
                          {
                              if (&t != &target)
                                  drawCardsIntoLayer (t, layout, content);
                              else
                                  drawCardsAndStrip (t, nullptr, layout, content.cards, content.texts, content.strip);
                          });
    };
    // With no backdrop kept (fractional scale or no backdrop), the cards are painted straight into
    // g through their layer.
    if (withBackdrop == nullptr)
    {
        drawCards (g);
        return;
    }

    // Cards drawn again go straight over the backdrop: building the opaque image as well would
    // cost two more passes over their area, on the frames that cost the most already (the
    // first, a resize, new values). The image is built by the next paint that finds the cards
    // as they were, and copied from then on.
    if (! content.changedParts.isEmpty())
    {
        {
            // The backdrop is painted only under the cards area, which paint left out of its own
            // backdrop pass.
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (*withBackdrop);
            paintBackdrop (g);
        }
        drawCards (g);
        // So the next paint that finds the cards unchanged rebuilds the opaque image from them.
        cardsWithBackdrop.invalidate();
        return;
    }
    // contentChanged is false: the image is redrawn only when invalidated or when its device
    // pixels differ, and holds the backdrop with the cards drawn over it.
    cardsWithBackdrop.paint (g, withBackdrop->toFloat(), false,
                             [&] (juce::Graphics& target)
                             {
                                 paintBackdrop (target);
                                 drawCards (target);
                             });
}

DynamicsView::CardTexts DynamicsView::makeCardTexts (const MetricCard& card) const
{
    const bool mixValid = mixStats.valid;
    const bool refValid = isReferenceValid();
    // Loudest-section values are formatted with a sign, the others without.
    const bool signedValues = card.kind == MetricKind::loudestSectionDifference;

    CardTexts texts;
    texts.mixValue = formatMetricValue (card.mixValue, mixValid, signedValues);
    texts.refValue = formatMetricValue (card.refValue, refValid, signedValues);
    texts.verdict = getCardVerdict (card, mixValid, refValid);
    // No delta for the true peak card, which compares nothing, nor when either record is invalid;
    // an empty delta is not drawn.
    if (card.kind != MetricKind::truePeakLimit && mixValid && refValid)
        texts.delta = deltaPrefix + formatSignedValue (card.mixValue - card.refValue, 1);
    return texts;
}

DynamicsView::StripTexts DynamicsView::makeStripTexts() const
{
    StripTexts strip;
    // Either message replaces both bars, and a missing reference is reported before a short mix.
    if (! isReferenceValid())
    {
        strip.message = TextId::noReferenceToCompare;
        return strip;
    }

    // A duration that is not a number counts as too short.
    if (! mixStats.valid || ! (mixStats.seconds >= shortestComparedSeconds))
    {
        strip.message = TextId::mixTooShort;
        return strip;
    }

    const auto& texts = getUiText (language);
    // Each bar shows the verdict text, if there is one, then the formatted difference and unit in
    // brackets. Example: a difference of −2.34 is below −1, so it gives the more-compressed text
    // in red.
    const auto bar = [&] (int i, TextId label, double difference, const char* unit)
    {
        const auto verdict = getVerdict (difference);
        strip.labels[i] = texts[label];
        if (verdict.hasText())
            strip.values[i] = texts[*verdict.text];
        strip.values[i] << "  (" << formatSignedValue (difference, 1) << " " << unit << ")";
        strip.colours[i] = verdict.colour;
    };
    // Mix minus reference: peak to loudness for the first bar, loudness range for the second.
    bar (0, TextId::shortTermComparison, mixStats.peakToLoudness - refStats.peakToLoudness, "dB");
    bar (1, TextId::sectionComparison, mixStats.loudnessRange - refStats.loudnessRange, "LU");
    return strip;
}

void DynamicsView::drawCardsAndStrip (juce::Graphics& g, const ClearPixels* clear, const DynamicsLayout& layout,
                                      const std::array<MetricCard, 5>& cards, const std::array<CardTexts, 5>& texts,
                                      const StripTexts& strip)
{
    // Drawn again in parts, clipped to those that changed.
    for (size_t i = 0; i < cards.size(); ++i)
        if (clipMeets (g, layout.cards[i]))
            drawMetricCard (g, clear, layout.cards[i], cards[i], texts[i]);
    if (clipMeets (g, layout.strip))
        drawComparisonStrip (g, clear, layout.strip, strip);
}

void DynamicsView::drawMetricCard (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area,
                                   const MetricCard& card, const CardTexts& texts)
{
    // Fonts and most insets grow with s; the 6 and 4 px gaps do not.
    const float s = scale;
    drawPanelIn (g, clear, area, cardCornerRadius);
    auto inner = area.reduced (14.0f * s, 12.0f * s);

    g.setColour (Palette::textLight);
    g.setFont (uiFont (14.5f * s, juce::Font::bold));
    drawFitted (g, card.title, inner.removeFromTop (20.0f * s), Just::centredLeft, 0.75f);

    g.setColour (Palette::textDim);
    g.setFont (uiFont (12.5f * s, juce::Font::plain));
    drawFitted (g, card.subtitle, inner.removeFromTop (18.0f * s), Just::centredLeft, 0.75f);
    inner.removeFromTop (6.0f);

    // drawMetricRow takes a row off the top of inner, so the mix and reference rows stack in call
    // order.
    drawMetricRow (g, inner, mixLabel, Palette::mixCyan, texts.mixValue, mixStats.valid, card.unit);
    drawMetricRow (g, inner, refLabel, Palette::refOrange, texts.refValue, isReferenceValid(), card.unit);

    inner.removeFromTop (4.0f);
    auto verdictRow = inner.removeFromTop (21.0f * s);
    const auto& verdict = texts.verdict;

    if (texts.delta.isNotEmpty())
    {
        const auto font = uiFont (14.0f * s, juce::Font::bold);
        g.setColour (verdict.colour);
        g.setFont (font);
        // The delta takes its measured width plus 8 px, at most the whole row; the verdict text is
        // fitted right-aligned into what remains.
        const float width = juce::jmin (font.getStringWidthFloat (texts.delta) + 8.0f, verdictRow.getWidth());
        g.drawText (texts.delta, verdictRow.removeFromLeft (width), Just::centredLeft);
    }

    if (verdict.hasText())
    {
        g.setColour (verdict.colour);
        g.setFont (uiFont (13.5f * s, juce::Font::bold));
        drawFitted (g, getUiText (language)[*verdict.text], verdictRow, Just::centredRight, 0.8f);
    }
}

void DynamicsView::drawMetricRow (juce::Graphics& g, juce::Rectangle<float>& inner, const juce::String& label,
                                  juce::Colour colour, const juce::String& valueText, bool valid,
                                  const juce::String& unit)
{
    const float s = scale;
    auto row = inner.removeFromTop (29.0f * s);

    g.setColour (colour);
    g.setFont (uiFont (13.0f * s, juce::Font::bold));
    g.drawText (label, row.removeFromLeft (44.0f * s), Just::centredLeft);

    g.setColour (valid ? Palette::textLight : Palette::textDim);
    g.setFont (uiFont (22.0f * s, juce::Font::bold));
    // The value is fitted right-aligned into the row less 48·s; the unit then takes up to the last
    // 44·s. Example: a 250 px row at s = 1.2 gives the value 192.4 px.
    drawFitted (g, valueText, row.withWidth (juce::jmax (row.getWidth() - 48.0f * s, 0.0f)), Just::centredRight, 0.7f);

    g.setColour (Palette::textDim);
    g.setFont (uiFont (12.5f * s, juce::Font::plain));
    g.drawText (unit, row.removeFromRight (juce::jmin (row.getWidth(), 44.0f * s)), Just::centredLeft);
}

void DynamicsView::drawComparisonStrip (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area,
                                        const StripTexts& strip)
{
    const float s = scale;
    drawPanelIn (g, clear, area, stripCornerRadius);
    auto inner = area.reduced (18.0f * s, 0.0f);

    // A message replaces both bars, drawn dim across the inner width.
    if (strip.message)
    {
        g.setColour (Palette::textDim);
        g.setFont (uiFont (16.0f * s, juce::Font::plain));
        g.drawText (getUiText (language)[*strip.message], inner, Just::centredLeft);
        return;
    }

    // The two bars share the inner width evenly.
    const auto left = inner.removeFromLeft (inner.getWidth() * 0.5f);
    drawComparisonBar (g, left, strip.labels[0], strip.values[0], strip.colours[0]);
    drawComparisonBar (g, inner, strip.labels[1], strip.values[1], strip.colours[1]);
}

void DynamicsView::drawComparisonBar (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                                      const juce::String& value, juce::Colour colour)
{
    const float s = scale;
    const auto labelFont = uiFont (15.0f * s, juce::Font::plain);
    g.setColour (Palette::textDim);
    g.setFont (labelFont);
    // The label takes its text width plus 12 px, at most the whole area, and the value starts
    // right after it.
    const float labelWidth = juce::jmin (labelFont.getStringWidthFloat (label) + 12.0f, area.getWidth());
    g.drawText (label, area.removeFromLeft (labelWidth), Just::centredLeft);

    g.setColour (colour);
    g.setFont (uiFont (17.0f * s, juce::Font::bold));
    g.drawText (value, area, Just::centredLeft);
}

TimelineScale DynamicsView::timelineAxes (juce::Rectangle<float> area)
{
    // A reference that is not shown adds no slots, so it never widens the span.
    const auto* referenceTimeline = shownReferenceTimeline();
    const double span =
        timelineSpanSeconds (mixStats.timeline.size(), referenceTimeline != nullptr ? referenceTimeline->size() : 0);
    // timelineVersion changes whenever either timeline, the shown reference or the offset does, so
    // the kept top loudness stays right until then.
    const auto plot = layoutTimelinePanel (area, scale).plot;
    // A scan of both timelines: worth keeping while the mouse moves over two hours of them.
    if (topLoudnessVersion != timelineVersion)
    {
        topLoudness = timelineTopLoudness (mixStats.timeline, referenceTimeline, refOffsetDb);
        topLoudnessVersion = timelineVersion;
    }
    return TimelineScale (plot, span, topLoudness);
}

// Compares and stores in one step, so it reports each change once. The playhead is in the key, so
// a moving playhead redraws the timeline image; a mouse move alone does not.
bool DynamicsView::timelineChanged()
{
    const TimelineImageKey key{scale, timelineVersion, playheadSeconds, language};
    const bool changed = ! (key == timelineImageKey);
    timelineImageKey = key;
    return changed;
}

void DynamicsView::drawTimelineInto (juce::Graphics& g, juce::Rectangle<float> area, const TimelineScale& axes,
                                     bool intoLayer)
{
    // The frame and title are drawn again with the rest rather than kept in a copy of their own:
    // restoring such a copy saves little over drawing them into the cleared image, and the copy
    // (megabytes at 200 %) would be written for the first time in the frame that first shows
    // the data, the costliest of the page already. The frame is drawn first into the just
    // cleared image.
    const ClearPixels clear{timelineLayer.getImage(), timelineLayer.getImageTransform(),
                            juce::RectangleList<int> (area.getSmallestIntegerContainer())};
    // Outside a layer the frame is drawn as an ordinary panel.
    drawTimelineFrame (g, intoLayer ? &clear : nullptr, area);
    drawTimelinePanel (g, area, axes, intoLayer);
}

void DynamicsView::drawTimelineFrame (juce::Graphics& g, const ClearPixels* clear, juce::Rectangle<float> area)
{
    drawPlotPanelFrame (g, clear, area, layoutTimelinePanel (area, scale).title,
                        getUiText (language)[TextId::timelineTitle], scale);
}

void DynamicsView::drawTimelinePanel (juce::Graphics& g, juce::Rectangle<float> area, const TimelineScale& axes,
                                      bool intoLayer)
{
    const float s = scale;
    const auto& texts = getUiText (language);
    const auto& plot = axes.plot;
    const auto* referenceTimeline = shownReferenceTimeline();
    const double span = axes.spanSeconds;

    g.setFont (makeFont (12.5f * s));
    // Six lines by count: stepping a float down to the bottom could stall at extreme values.
    const int loudnessLines = (int) (TimelineAxis::rangeLu / TimelineAxis::gridStepLu) + 1;
    for (int line = 0; line < loudnessLines; ++line)
    {
        const float v = axes.top - TimelineAxis::gridStepLu * (float) line;
        const float y = axes.loudnessToY (v);
        g.setColour (Palette::gridMajor);
        horizontalGridLine (g, y, plot);
        g.setColour (Palette::textDim);
        // Each label is the rounded loudness, right-aligned in a box 44·s wide that ends 4·s left
        // of the plot.
        g.drawText (juce::String (juce::roundToInt (v)),
                    juce::Rectangle<float> (plot.getX() - 48.0f * s, y - 9.0f * s, 44.0f * s, 18.0f * s),
                    Just::centredRight);
    }

    // The 0.01 s tolerance lets a line at t = span survive rounding in the sums.
    const double step = timelineTimeStep (span);
    g.setColour (Palette::gridMinor);
    for (double t = 0.0; t <= span + 0.01; t += step)
        verticalGridLine (g, axes.timeToX (t), plot);

    // The time labels go into the row under the plot.
    g.setColour (Palette::textDim);
    for (const auto& label : layoutTimelineTimeLabels (axes, timelineTimeLabelRow (area, s), g.getCurrentFont()))
        g.drawText (label.text, label.bounds, Just::centred, false);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        // Curves and playhead are clipped to the plot, rounded to whole pixels.
        g.reduceClipRegion (plot.toNearestInt());

        const bool showReference = referenceTimeline != nullptr && ! referenceTimeline->empty();
        const bool showMix = ! mixStats.timeline.empty();
        const auto referenceLineColour = Palette::refOrange.withAlpha (timelineRefLineAlpha);
        // Outlines of dense lines are requested only when the context is not at a whole pixel
        // scale.
        const auto& curves = timelineCache.getCurves (axes, mixStats.timeline, referenceTimeline, refOffsetDb,
                                                      timelineVersion, ! isWholePixelScale (g));
        if (showReference)
        {
            g.setColour (Palette::refOrange.withAlpha (timelineRefAreaAlpha));
            g.fillPath (curves.referenceArea);
        }

        // A null band list leaves out a curve that is not shown.
        const std::initializer_list<TimelineBandImage::Layer> bandLayers{
            {showReference ? &curves.referenceBands : nullptr, referenceLineColour},
            {showMix ? &curves.mixBands : nullptr, Palette::mixCyan}};
        // Into the cached layer's pixels straight, rather than through an image of their own
        // that would be cleared and copied over most of the plot.
        if (curves.dense && intoLayer)
            bandImage.drawInto (timelineLayer.getImage(), timelineLayer.getImageTransform(), plot, bandLayers);
        // Dense curves count as drawn when they went into the layer, or when bandImage.draw
        // accepts g; otherwise, and for sparse curves, the outlines are filled.
        const bool drawnAsBands = curves.dense && (intoLayer || bandImage.draw (g, plot, bandLayers));
        if (! drawnAsBands)
        {
            if (showReference)
            {
                g.setColour (referenceLineColour);
                g.fillPath (curves.referenceLine);
            }
            if (showMix)
            {
                g.setColour (Palette::mixCyan);
                g.fillPath (curves.mixLine);
            }
        }

        // Shown only strictly inside the span, so a playhead at 0 draws no line.
        if (playheadSeconds > 0.0 && playheadSeconds < span)
        {
            g.setColour (Palette::textLight.withAlpha (playPositionAlpha));
            verticalGridLine (g, axes.timeToX (playheadSeconds), plot);
        }
    }

    // Drawn after the clip is restored, centred on the plot.
    if (mixStats.timeline.empty())
    {
        g.setColour (Palette::textDim);
        g.setFont (uiFont (16.0f * s, juce::Font::plain));
        g.drawText (texts[TextId::timelineEmpty], plot, Just::centred);
    }

    drawTimelineLegend (g, area);
}

void DynamicsView::drawTimelineReadout (juce::Graphics& g, const TimelineScale& axes)
{
    // hoverX of −1 after mouseExit fails the left-edge test below.
    const auto& plot = axes.plot;
    // A plot of no width has no time under the mouse (the division below would be 0 / 0).
    if (plot.getWidth() <= 0.0f || hoverX < plot.getX() || hoverX > plot.getRight())
        return;

    // Example: 100 px into a 400 px plot spanning 600 s gives t = 150 s; the slot is t over
    // slotSeconds, rounded down and never below 0.
    const double t = (double) (hoverX - plot.getX()) / (double) plot.getWidth() * axes.spanSeconds;
    const int slot = juce::jmax (0, (int) std::floor (t / TimelineAxis::slotSeconds));

    const float mixValue = timelineValueAt (slot, mixStats.timeline);
    // The reference is shifted by the offset, as its curve is; without a reference, NaN makes
    // hasRef false.
    const float refValue = hasReference ? timelineValueAt (slot, refStats.timeline) + refOffsetDb
                                        : std::numeric_limits<float>::quiet_NaN();

    g.setColour (Palette::textLight.withAlpha (mousePositionAlpha));
    verticalGridLine (g, hoverX, plot);

    auto text = formatMinutesSeconds (t);
    const bool hasMix = std::isfinite (mixValue), hasRef = std::isfinite (refValue);
    if (hasMix)
        text << "   Mix " << juce::String (mixValue, 1);
    if (hasRef)
        text << "   Ref " << juce::String (refValue, 1);
    if (hasMix && hasRef)
        text << "   " << deltaPrefix << formatSignedValue ((double) mixValue - (double) refValue, 1) << " LU";

    const auto font = uiFont (14.5f * scale, juce::Font::bold);
    const float width = font.getStringWidthFloat (text) + 22.0f;
    // The box sits 12 px right of the cursor, or 12 px left of it when it would pass the plot's
    // right edge.
    const float x = hoverX + 12.0f + width > plot.getRight() ? hoverX - 12.0f - width : hoverX + 12.0f;
    // Its top and height must stay those of readoutRepaintArea, or mouse repaints would leave
    // parts of it behind.
    const juce::Rectangle<float> box (x, plot.getY() + DynamicsGeometry::readoutTopOffset, width,
                                      DynamicsGeometry::readoutHeightScaled * scale);

    g.setColour (juce::Colours::black.withAlpha (readoutBoxAlpha));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (Palette::textLight);
    g.setFont (font);
    g.drawText (text, box, Just::centred);
}

void DynamicsView::drawTimelineLegend (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float s = scale;
    // Anchored 190·s in from the panel's right edge.
    const float x0 = area.getRight() - 190.0f * s;
    const float y0 = area.getY() + 10.0f * s;
    // The 3 px bars sit at the text row's middle, 11·s down less half their height.
    const float barY = y0 + 11.0f * s - 1.5f;
    g.setFont (uiFont (14.0f * s, juce::Font::bold));

    // The mix bar keeps 18 px at every scale, the reference bar grows with it.
    g.setColour (Palette::mixCyan);
    g.fillRect (juce::Rectangle<float> (x0, barY, 18.0f, 3.0f));
    g.drawText (mixLabel, juce::Rectangle<float> (x0 + 24.0f * s, y0, 152.0f * s, 22.0f * s), Just::centredLeft);

    g.setColour (Palette::refOrange);
    g.fillRect (juce::Rectangle<float> (x0 + 84.0f * s, barY, 18.0f * s, 3.0f));
    g.drawText (refLabel, juce::Rectangle<float> (x0 + 108.0f * s, y0, 68.0f * s, 22.0f * s), Just::centredLeft);
}

void DynamicsView::drawLoudnessDistribution (juce::Graphics& g, juce::Rectangle<float> area, bool panelBeneath)
{
    using namespace DistributionAxis;
    const float s = scale;
    const auto& texts = getUiText (language);
    const auto panel = layoutDistributionPanel (area, s);
    const auto& plot = panel.plot;
    // With panelBeneath, the frame is skipped and only the title is drawn.
    drawPlotPanelFrame (g, nullptr, area, panel.title, texts[TextId::distributionTitle], s, ! panelBeneath);

    const auto* referenceHistogram = hasReference ? &refStats.histogram : nullptr;
    // The share axis is set from both histograms, the reference's only while it is shown.
    const DistributionScale axes{plot, distributionMaxShare (mixStats.histogram, referenceHistogram)};

    g.setFont (makeFont (12.5f * s));
    // The 0.01 tolerance keeps the highest tick despite float sums; the zero line takes the text
    // colour, and positive labels get a "+".
    for (float u = lowestLu; u <= highestLu + 0.01f; u += tickStepLu)
    {
        const float x = axes.luToX (u);
        const bool zero = u == 0.0f;
        g.setColour (zero ? Palette::textDim : Palette::gridMinor);
        verticalGridLine (g, x, plot);

        const int whole = juce::roundToInt (u);
        g.setColour (Palette::textDim);
        g.drawText (whole > 0 ? "+" + juce::String (whole) : juce::String (whole),
                    juce::Rectangle<float> (x - 26.0f * s, plot.getBottom() + 3.0f, 52.0f * s, 18.0f * s),
                    Just::centred);
    }

    const float maxShare = axes.maxShare;
    // Three lines: at 0, at half of maxShare and at maxShare, the small tolerance keeping the last
    // one.
    for (float e = 0.0f; e <= maxShare + 0.001f; e += maxShare * 0.5f)
    {
        const float y = axes.shareToY (e);
        g.setColour (Palette::gridMajor);
        horizontalGridLine (g, y, plot);
        g.setColour (Palette::textDim);
        g.drawText (formatSharePercent (e),
                    juce::Rectangle<float> (plot.getX() - 48.0f * s, y - 9.0f * s, 44.0f * s, 18.0f * s),
                    Just::centredRight);
    }

    g.setColour (Palette::textDim);
    g.setFont (uiFont (12.5f * s, juce::Font::plain));
    g.drawText (texts[TextId::distributionCaption],
                juce::Rectangle<float> (plot.getX(), plot.getBottom() + 21.0f * s, plot.getWidth(), 20.0f * s),
                Just::centred);

    juce::Graphics::ScopedSaveState clipped (g);
    // The clip reaches one pixel past the plot, so the stroked outlines at its edges are not cut.
    g.reduceClipRegion (plot.toNearestInt().expanded (1));

    // Reference first and mix second, so the mix lies on top where they overlap.
    if (isReferenceValid())
    {
        const auto path = buildHistogramPath (refStats.histogram, axes);
        g.setColour (Palette::refOrange.withAlpha (distributionRefAreaAlpha));
        g.fillPath (path);
        g.setColour (Palette::refOrange);
        g.strokePath (path, juce::PathStrokeType (distributionRefLineWidth));
    }

    if (mixStats.valid)
    {
        const auto path = buildHistogramPath (mixStats.histogram, axes);
        g.setColour (Palette::mixCyan.withAlpha (distributionMixAreaAlpha));
        g.fillPath (path);
        g.setColour (Palette::mixCyan);
        g.strokePath (path, juce::PathStrokeType (distributionMixLineWidth));
    }
}
