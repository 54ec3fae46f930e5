/*
 * Judges the dynamics cards: each card pairs a mix value with a reference value taken from
 * DynamicsResult records. Its MetricKind picks how that pair becomes a verdict text and colour.
 * makeMetricCards fills the five cards from a table of titles, units and member pointers.
 * getCardVerdict is then asked for each card, together with the validity of each record.
 */
#include "ui/dynamics/DynamicsVerdict.h"

#include "ui/style/Palette.h"
#include "ui/text/UiText.h"

#include <cmath>

namespace
{
Verdict noVerdict()
{
    // No text, in the dim text colour.
    return {Verdict::noText, Palette::textDim};
}

// Colours are swapped against getVerdict: a difference of +1.5 reads as punchier peaks in purple,
// −1.5 as flatter in red, and exactly ±1 as similar, since both tests are strict.
Verdict loudestSectionVerdict (double difference)
{
    if (difference > verdictThreshold)
        return {TextId::punchierPeaks, Palette::negativePurple};
    if (difference < -verdictThreshold)
        return {TextId::flatter, Palette::positiveRed};
    // Also a difference that is not a number: both records are valid, nothing stands out.
    return {TextId::similar, Palette::eqGreen};
}
} // namespace

Verdict getVerdict (double difference)
{
    // Tested first, so that NaN and infinities give no verdict instead of passing both comparisons
    // and reading as similar.
    if (! std::isfinite (difference))
        return noVerdict();
    if (difference < -verdictThreshold)
        return {TextId::moreCompressed, Palette::positiveRed};
    if (difference > verdictThreshold)
        return {TextId::moreDynamic, Palette::negativePurple};
    return {TextId::similar, Palette::eqGreen};
}

Verdict getCardVerdict (const MetricCard& card, bool mixValid, bool referenceValid)
{
    const bool bothValid = mixValid && referenceValid;
    // Taken for every kind but used only by the two difference kinds; the true peak rule never
    // reads refValue.
    const double difference = card.mixValue - card.refValue;

    switch (card.kind)
    {
        case MetricKind::dynamicsDifference:
            return bothValid ? getVerdict (difference) : noVerdict();

        case MetricKind::truePeakLimit:
            // Needs a valid mix only. Example: −0.5 dBTP is over the −1 limit and gets red, while
            // exactly −1.0 is still OK.
            if (! mixValid || ! std::isfinite (card.mixValue))
                return noVerdict();
            if (card.mixValue > truePeakLimitDb)
                return {TextId::overTruePeakLimit, Palette::positiveRed};
            return {TextId::truePeakOk, Palette::eqGreen};

        case MetricKind::loudestSectionDifference:
            return bothValid ? loudestSectionVerdict (difference) : noVerdict();
    }

    // Reached only by a kind value outside the three enumerators.
    return noVerdict();
}

std::array<MetricCard, 5> makeMetricCards (const DynamicsResult& mix, const DynamicsResult& reference,
                                           const UiText& texts)
{
    struct CardSource
    {
        TextId title, subtitle;
        const char* unit;
        // Member of DynamicsResult that the card reads, applied to both records below.
        double DynamicsResult::*value;
        MetricKind kind;
    };

    // The order of this table is the order of the cards from left to right.
    static constexpr CardSource sources[5] = {
        {TextId::loudnessRangeTitle, TextId::loudnessRangeSubtitle, "LU", &DynamicsResult::loudnessRange,
         MetricKind::dynamicsDifference},
        {TextId::peakToLoudnessTitle, TextId::peakToLoudnessSubtitle, "dB", &DynamicsResult::peakToLoudness,
         MetricKind::dynamicsDifference},
        {TextId::crestFactorTitle, TextId::crestFactorSubtitle, "dB", &DynamicsResult::crestFactor,
         MetricKind::dynamicsDifference},
        {TextId::truePeakTitle, TextId::truePeakSubtitle, "dBTP", &DynamicsResult::truePeakDb,
         MetricKind::truePeakLimit},
        {TextId::loudestSectionTitle, TextId::loudestSectionSubtitle, "LU", &DynamicsResult::loudestSection,
         MetricKind::loudestSectionDifference},
    };

    std::array<MetricCard, 5> cards;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto& source = sources[i];
        auto& card = cards[i];
        card.title = texts[source.title];
        card.subtitle = texts[source.subtitle];
        card.unit = source.unit;
        // The same member is read from both records, so a card's mix and reference values always
        // measure the same quantity.
        card.mixValue = mix.*source.value;
        card.refValue = reference.*source.value;
        card.kind = source.kind;
    }
    return cards;
}
