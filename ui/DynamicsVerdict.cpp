/*
 * Turns mix-minus-reference differences into a text index and a colour for the dynamics page.
 * makeMetricCards fills five cards from the two DynamicsResults. getCardVerdict then picks the
 * rule by card kind: the three dynamics cards use getVerdict, the true-peak card checks the mix
 * alone against truePeakLimitDb, and the loudest-section card uses its own wording.
 */
#include "ui/DynamicsVerdict.h"

#include "ui/Palette.h"
#include "ui/UiText.h"

#include <cmath>

namespace
{
Verdict noVerdict()
{
    return {Verdict::noText, Palette::textDim};
}

Verdict loudestSectionVerdict (double difference)
{
    // Differences exactly at plus or minus verdictThreshold count as similar.
    if (difference > verdictThreshold)
        return {DynamicsTexts::punchierPeaks, Palette::negativePurple};
    if (difference < -verdictThreshold)
        return {DynamicsTexts::flatter, Palette::positiveRed};
    // Also a difference that is not a number: both records are valid, nothing stands out.
    return {DynamicsTexts::similar, Palette::eqGreen};
}
} // namespace

Verdict getVerdict (double difference)
{
    // A NaN or infinite difference shows no verdict, unlike in loudestSectionVerdict.
    if (! std::isfinite (difference))
        return noVerdict();
    if (difference < -verdictThreshold)
        return {DynamicsTexts::moreCompressed, Palette::positiveRed};
    if (difference > verdictThreshold)
        return {DynamicsTexts::moreDynamic, Palette::negativePurple};
    return {DynamicsTexts::similar, Palette::eqGreen};
}

Verdict getCardVerdict (const MetricCard& card, bool mixValid, bool referenceValid)
{
    const bool bothValid = mixValid && referenceValid;
    // Positive when the mix value is higher. Below -verdictThreshold a dynamics card reads "more
    // compressed", and above +verdictThreshold it reads "more dynamic".
    const double difference = card.mixValue - card.refValue;

    switch (card.kind)
    {
        case MetricKind::dynamicsDifference:
            return bothValid ? getVerdict (difference) : noVerdict();

        case MetricKind::truePeakLimit:
            // Uses the mix value alone, so it needs no valid reference. A value equal to the limit
            // still counts as OK.
            if (! mixValid || ! std::isfinite (card.mixValue))
                return noVerdict();
            if (card.mixValue > truePeakLimitDb)
                return {DynamicsTexts::overTruePeakLimit, Palette::positiveRed};
            return {DynamicsTexts::truePeakOk, Palette::eqGreen};

        case MetricKind::loudestSectionDifference:
            return bothValid ? loudestSectionVerdict (difference) : noVerdict();
    }

    // Reached only for a kind value outside the three cases above.
    return noVerdict();
}

std::array<MetricCard, 5> makeMetricCards (const DynamicsResult& mix, const DynamicsResult& reference,
                                           const UiText& texts)
{
    struct CardSource
    {
        const char* unit;
        double DynamicsResult::*value;
        MetricKind kind;
    };

    // This order sets both each card's position and which titles it takes.
    static constexpr CardSource sources[5] = {
        {"LU", &DynamicsResult::loudnessRange, MetricKind::dynamicsDifference},
        {"dB", &DynamicsResult::peakToLoudness, MetricKind::dynamicsDifference},
        {"dB", &DynamicsResult::crestFactor, MetricKind::dynamicsDifference},
        {"dBTP", &DynamicsResult::truePeakDb, MetricKind::truePeakLimit},
        {"LU", &DynamicsResult::loudestSection, MetricKind::loudestSectionDifference},
    };

    std::array<MetricCard, 5> cards;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto& source = sources[i];
        auto& card = cards[i];
        // Titles and subtitles alternate in the text table: card i reads firstCardTitle + 2i and
        // the entry after it. For example, card 3 (true peak) uses entries +6 and +7.
        card.title = texts[DynamicsTexts::firstCardTitle + 2 * (int) i];
        card.subtitle = texts[DynamicsTexts::firstCardTitle + 2 * (int) i + 1];
        card.unit = source.unit;
        card.mixValue = mix.*source.value;
        card.refValue = reference.*source.value;
        card.kind = source.kind;
    }
    return cards;
}
