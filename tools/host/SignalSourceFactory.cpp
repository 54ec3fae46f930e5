/*
 * Builds a SignalSource from a command-line description. Text whose part before the first colon is
 * not sine, noise or silence is opened as an audio file relative to the working folder, and must
 * match the session rate when one is given. Generated kinds are split on colons into at most three
 * fields. readNumber fills any missing number with its default, and each value is range-checked
 * before a GeneratedSignal is constructed at the session rate, or at 48 kHz when there is none.
 */
#include "tools/host/SignalSourceFactory.h"

#include "tools/host/AudioFileSource.h"
#include "tools/host/GeneratedSignal.h"

namespace
{
constexpr double defaultFrequencyHz = 1000.0;
constexpr double defaultLevelDb = -6.0;
constexpr double defaultSampleRate = 48000.0;
// Generated levels are peak dBFS; anything outside this range is a typing slip.
constexpr double lowestLevelDb = -200.0;
constexpr double highestLevelDb = 40.0;
// Keeps the seed magnitude well inside the int64 range before the cast in the noise branch.
constexpr double largestSeed = 1.0e15;

bool checkLevel (double levelDb, juce::String& error)
{
    // NaN fails both comparisons, so it is rejected too.
    if (levelDb >= lowestLevelDb && levelDb <= highestLevelDb)
        return true;

    error = "level must lie between " + juce::String (lowestLevelDb) + " and " + juce::String (highestLevelDb) +
            " dBFS: " + juce::String (levelDb);
    return false;
}

bool readNumber (const juce::StringArray& fields, int index, double fallback, double& value, juce::String& error)
{
    // A field absent from the description takes the fallback, so "sine" alone gives 1000 Hz at -6
    // dBFS.
    if (index >= fields.size())
    {
        value = fallback;
        return true;
    }

    const auto text = fields[index].trim();

    // getDoubleValue reads text such as "abc" as 0, so the text must first hold only sign, digit,
    // point and exponent characters, with at least one digit.
    if (text.isEmpty() || ! text.containsOnly ("+-0123456789.eE") || ! text.containsAnyOf ("0123456789"))
    {
        error = "not a number: \"" + text + "\"";
        return false;
    }

    value = text.getDoubleValue();
    return true;
}
} // namespace

namespace SignalSourceFactory
{
bool isGenerated (const juce::String& description)
{
    // Only the text before the first colon decides, ignoring case and surrounding spaces: " Sine
    // :440" is generated, while a file named "sine.wav" is not.
    const auto kind = description.upToFirstOccurrenceOf (":", false, false).trim().toLowerCase();
    return kind == "sine" || kind == "noise" || kind == "silence";
}

std::unique_ptr<SignalSource> create (const juce::String& description, double sampleRate, juce::String& error)
{
    if (! isGenerated (description))
    {
        // getChildFile keeps an absolute path as it is and resolves a relative one against the
        // working folder.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (description.trim());
        auto source = AudioFileSource::open (file, error);

        // A sampleRate of 0 accepts the file at its own rate; otherwise any mismatch is an error,
        // since the host does not convert rates.
        if (source != nullptr && sampleRate > 0.0 && source->getSampleRate() != sampleRate)
        {
            error = file.getFullPathName() + " is at " + juce::String (source->getSampleRate()) +
                    " Hz, the session at " + juce::String (sampleRate) + " Hz (the host does not resample)";
            return nullptr;
        }

        return source;
    }

    const auto fields = juce::StringArray::fromTokens (description, ":", "");
    const auto kind = fields[0].trim().toLowerCase();
    // Generated signals follow the session; with no session rate they are made at 48 kHz.
    const auto rate = sampleRate > 0.0 ? sampleRate : defaultSampleRate;

    if (kind == "sine")
    {
        double frequency = 0.0, level = 0.0;

        // More than three fields means extra arguments. The || stops at the first failing
        // readNumber, whose error is then wrapped with the whole description.
        if (fields.size() > 3 || ! readNumber (fields, 1, defaultFrequencyHz, frequency, error) ||
            ! readNumber (fields, 2, defaultLevelDb, level, error))
        {
            error = "bad sine description \"" + description + "\": " + error;
            return nullptr;
        }

        // The frequency must lie strictly below half the rate: at 48 kHz, 23999 Hz passes and
        // 24000 Hz is refused; the negated form also refuses NaN.
        if (! (frequency > 0.0 && frequency < rate / 2.0))
        {
            error = "sine frequency must lie between 0 and half the sample rate: " + juce::String (frequency);
            return nullptr;
        }

        if (! checkLevel (level, error))
            return nullptr;

        return std::make_unique<GeneratedSignal> (GeneratedSignal::Kind::sine, rate, frequency, level);
    }

    if (kind == "noise")
    {
        double level = 0.0, seed = 0.0;

        if (fields.size() > 3 || ! readNumber (fields, 1, defaultLevelDb, level, error) ||
            ! readNumber (fields, 2, 1.0, seed, error))
        {
            error = "bad noise description \"" + description + "\": " + error;
            return nullptr;
        }

        if (! checkLevel (level, error))
            return nullptr;

        // Negative seeds are allowed, since only the magnitude is bounded; the cast below drops
        // any fractional part.
        if (std::abs (seed) > largestSeed)
        {
            error = "noise seed out of range: " + fields[2];
            return nullptr;
        }

        return std::make_unique<GeneratedSignal> (GeneratedSignal::Kind::noise, rate, 0.0, level, (juce::int64) seed);
    }

    // Only silence reaches this point, since isGenerated admits just three kinds; any field after
    // it is an error.
    if (fields.size() > 1)
    {
        error = "silence takes no arguments: \"" + description + "\"";
        return nullptr;
    }

    return std::make_unique<GeneratedSignal> (GeneratedSignal::Kind::silence, rate);
}
} // namespace SignalSourceFactory
