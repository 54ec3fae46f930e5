#include "processor/ReferenceAdmission.h"

#include "processor/ReferenceStatus.h"

#include <cmath>

namespace ReferenceAdmission
{
std::unique_ptr<ReferenceSource> open (const juce::File& file, juce::String& errorText)
{
    // Nothing that has no bytes is audio. This also keeps the loader away from pipes and
    // devices, whose size reads 0 and whose opening or reading could block forever.
    if (file.getSize() <= 0)
    {
        errorText = StatusCodes::errOpen;
        return {};
    }

    juce::String whyRefused;
    auto source = ReferenceSource::open (file, &whyRefused);

    if (source == nullptr)
    {
        errorText = StatusCodes::errOpen;

        if (whyRefused.isNotEmpty())
            errorText << ":" << whyRefused;

        return {};
    }

    const auto rate = source->getSampleRate();

    if (! (rate > 0.0))
    {
        errorText = emptyError();
        return {};
    }

    if (! (rate >= minSourceSampleRate && rate <= maxSourceSampleRate))
    {
        errorText = StatusCodes::errOpen;
        return {};
    }

    // A length the file really holds is judged at once; an estimate only once decoded.
    if (source->isLengthKnown() && source->getLengthBound() < 1)
    {
        errorText = emptyError();
        return {};
    }

    if (source->isLengthKnown() && source->getLengthBound() > maxFrames (rate))
    {
        errorText = tooLongError();
        return {};
    }

    return source;
}

juce::int64 maxFrames (double fileRate)
{
    return (juce::int64) std::floor (maxDurationSeconds * fileRate);
}

juce::String damagedError()
{
    return juce::String (StatusCodes::errOpen) + ":" + StatusDetails::damagedSamples;
}

juce::String tooLongError()
{
    return juce::String (StatusCodes::errTooLong) + ":" + juce::String (maxDurationMinutes);
}

juce::String emptyError()
{
    return StatusCodes::errEmpty;
}
} // namespace ReferenceAdmission
