#include "analysis/KWeightingFilter.h"

#include <cmath>

namespace
{
// The analog prototype of the BS.1770 pre-filter; the two tangent arguments are pi times the
// shelf and high-pass corner frequencies, so any sample rate reproduces the published table.
constexpr double shelfGainExponent = 0.19999219269866736;
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double shelfTangentArgument = 5284.078578647628;
constexpr double shelfQ = 0.7071752369554196;
constexpr double highPassTangentArgument = 119.8061151453059;
constexpr double highPassQ = 0.5003270373238773;
} // namespace

void KWeightingFilter::design (double sampleRate) noexcept
{
    const double Vh = std::pow (10.0, shelfGainExponent);
    const double Vb = std::pow (Vh, shelfBandExponent);

    {
        const double K = std::tan (shelfTangentArgument / sampleRate);
        const double a0 = K / shelfQ + 1.0 + K * K;
        BiquadCoefficients c;
        c.b0 = (Vb * K / shelfQ + Vh + K * K) / a0;
        c.b1 = 2.0 * (K * K - Vh) / a0;
        c.b2 = (Vh - Vb * K / shelfQ + K * K) / a0;
        c.a1 = 2.0 * (K * K - 1.0) / a0;
        c.a2 = (1.0 - K / shelfQ + K * K) / a0;
        shelf.setCoefficients (c);
    }

    {
        const double K = std::tan (highPassTangentArgument / sampleRate);
        const double a0 = K / highPassQ + 1.0 + K * K;
        BiquadCoefficients c;
        c.b0 = 1.0;
        c.b1 = -2.0;
        c.b2 = 1.0;
        c.a1 = 2.0 * (K * K - 1.0) / a0;
        c.a2 = (1.0 - K / highPassQ + K * K) / a0;
        highPass.setCoefficients (c);
    }

    shelf.reset();
    highPass.reset();
}
