#pragma once

// Modified Bessel function of the first kind, order 0, from the first numTerms
// terms of its power series: the sum over k of ((z / 2)^k / k!)^2, each term
// obtained from the previous one by multiplying with (z / (2k))^2. Used for
// Kaiser windows. Pure; any thread.
inline double besselI0 (double z, int numTerms) noexcept
{
    double sum = 1.0;
    double term = 1.0;

    for (int k = 1; k < numTerms; ++k)
    {
        const double ratio = z / (2.0 * k);
        term *= ratio * ratio;
        sum += term;
    }

    return sum;
}
