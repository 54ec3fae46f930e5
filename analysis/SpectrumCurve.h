#pragma once

#include <vector>

// Display curve of a power-per-bin vector (linear power, bin k at
// k * sampleRate / fftSize): one dB value per frequency, the power averaged
// over a band widthOctaves wide centred (in octaves) on the frequency, plus a
// tilt pivoting at 1 kHz and an offset. A band narrower than one bin
// interpolates between bin centres instead. Without a usable spectrum (fewer
// than 2 bins, or a sample rate or FFT size that is not positive) every value
// is -200. out is resized to frequencies.size(); scratch is the caller's work
// vector (numBins + 1 prefix sums). Allocates only when out or scratch must
// grow. Pure: any thread.
void computeSpectrumCurve (const std::vector<double>& power, double sampleRate, int fftSize, double widthOctaves,
                           double tiltDbPerOctave, double offsetDb, const std::vector<float>& frequencies,
                           std::vector<float>& out, std::vector<double>& scratch);

// Frequency in Hz of the steep high-frequency cutoff that lossy encoders leave
// above 8 kHz (a drop of 15 dB within a sixth of an octave that stays 25 dB
// down to the top of the scan), or 0 when there is none. Allocates its scan
// vectors. Pure: any thread.
double detectCutoffFrequency (const std::vector<double>& averageSpectrum, double sampleRate, int fftSize);

// The spectrum of a cut reference already falls away a little below the detected cutoff, so
// comparisons with the mix stop at this share of it.
constexpr float cutoffComparisonShare = 0.97f;
