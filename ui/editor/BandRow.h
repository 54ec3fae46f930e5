#pragma once

// One cell of the band table under the spectrum: a fixed frequency range and what the refresh
// found in it. The names and ranges are literals that live as long as the program.
struct BandRow
{
    const char* name;
    const char* range;
    float lowHz;
    float highHz;
    float differenceDb = 0.0f; // mean of mix − reference over the usable part of the range
    bool hasValue = false;     // differenceDb is current
    bool refCut = false;       // the reference's lossy cutoff lies inside the range
};
