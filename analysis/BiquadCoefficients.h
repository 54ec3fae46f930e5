#pragma once

// Normalised coefficients of one second-order section: already divided by a0, so a0 is 1.
// The default record is the identity.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The shapes an EQ band can take, as makeEqCoefficients reads them.
namespace EqBandType
{
inline constexpr int lowShelf = 0;
inline constexpr int bell = 1;
inline constexpr int highShelf = 2;
} // namespace EqBandType

// Designs one EQ band with the Audio EQ Cookbook formulas: an EqBandType (any value other than
// lowShelf and bell gives a high shelf). Frequencies are kept between 10 Hz and 0.49 x sampleRate and Q
// is at least 0.05; a sample rate of 0 or below gives the identity.
// Pure: any thread, no allocation.
BiquadCoefficients makeEqCoefficients (int type, double frequencyHz, double gainDb, double q, double sampleRate);
