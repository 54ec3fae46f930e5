/*
 * Describes, finds, parses, sets and compares a hosted instance's parameters through the generic
 * AudioProcessorParameter interface. The VST3 ID is added only when a parameter is a
 * HostedAudioProcessorParameter. find resolves user text to a parameter, and parseValue turns
 * value text into a normalised 0..1 value, which setFromText hands to setNormalised. Stepped
 * parameters are addressed through evenly spaced normalised values.
 */
#include "tools/host/HostedParameters.h"

namespace
{
// Hosts show at most this many characters of a parameter text.
constexpr int maximumTextLength = 128;

// JUCE's VST3 wrapper keeps parameter IDs positive for hosts that mishandle the sign bit.
constexpr juce::uint32 vstIdMask = 0x7fffffffu;

// JUCE's VST3 hosting reports a parameter without a step count (a float) as not discrete.
bool isContinuous (const juce::AudioProcessorParameter& parameter)
{
    // A parameter counts as continuous when it is not discrete or reports one step or fewer.
    // describeAll then reports 0 steps for it, and parseValue expects a number.
    return ! parameter.isDiscrete() || parameter.getNumSteps() <= 1;
}

float normalisedForStep (int step, int numSteps)
{
    // Steps are spread evenly from 0 to 1; with 5 steps, step 2 gives 0.5. A count of one step or
    // fewer maps to 0.
    return numSteps > 1 ? (float) step / (float) (numSteps - 1) : 0.0f;
}

bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Only the leading run of sign, digit, point and exponent characters is checked, and it must
    // hold a digit. "3.5 dB" passes on "3.5", while "+.e" fails.
    const auto numeric = trimmed.initialSectionContainingOnly ("+-0123456789.eE");
    return numeric.isNotEmpty() && numeric.containsAnyOf ("0123456789");
}
} // namespace

namespace HostedParameters
{
std::vector<Description> describeAll (juce::AudioPluginInstance& instance)
{
    std::vector<Description> descriptions;
    const auto& parameters = instance.getParameters();

    for (auto* parameter : parameters)
    {
        Description d;
        d.index = parameter->getParameterIndex();
        d.name = parameter->getName (maximumTextLength);
        d.unit = parameter->getLabel();
        d.defaultNormalised = parameter->getDefaultValue();
        d.currentNormalised = parameter->getValue();
        d.defaultText = parameter->getText (d.defaultNormalised, maximumTextLength);
        d.currentText = parameter->getText (d.currentNormalised, maximumTextLength);
        d.minimumText = parameter->getText (0.0f, maximumTextLength);
        d.maximumText = parameter->getText (1.0f, maximumTextLength);
        // Zero here marks a continuous parameter.
        d.numSteps = isContinuous (*parameter) ? 0 : parameter->getNumSteps();
        d.automatable = parameter->isAutomatable();

        // Parameters of other types keep vstId empty.
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            d.vstId = withId->getParameterID();

        descriptions.push_back (d);
    }

    return descriptions;
}

juce::String vstIdForPluginId (const juce::String& pluginParameterId)
{
    // The hash is cast to unsigned and its top bit cleared, giving a decimal in 0..2147483647; a
    // hash of -1, for example, becomes 2147483647.
    return juce::String ((juce::uint32) pluginParameterId.hashCode() & vstIdMask);
}

juce::AudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& key)
{
    const auto& parameters = instance.getParameters();
    const auto trimmed = key.trim();

    if (trimmed.isEmpty())
        return nullptr;

    // Up to eight digits are tried as a host index, which keeps getIntValue within int range. An
    // index out of range falls through to the ID and name matches below.
    if (trimmed.containsOnly ("0123456789") && trimmed.length() < 9)
    {
        const auto index = trimmed.getIntValue();

        if (juce::isPositiveAndBelow (index, parameters.size()))
            return parameters[index];
    }

    auto findWhere = [&parameters] (auto&& matches) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : parameters)
            if (matches (*parameter))
                return parameter;

        return nullptr;
    };

    auto vstIdOf = [] (juce::AudioProcessorParameter& parameter)
    {
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter);
        return withId != nullptr ? withId->getParameterID() : juce::String();
    };

    // Hashed once here rather than inside the third scan for every parameter.
    const auto hashedId = vstIdForPluginId (trimmed);

    // Each stage scans in host order and returns the first match. The stages run as exact VST3 ID,
    // exact name, hashed plug-in ID and then name ignoring case, so an exact name wins over a
    // case-insensitive one.
    if (auto* p = findWhere ([&] (auto& parameter) { return vstIdOf (parameter) == trimmed; }))
        return p;

    if (auto* p = findWhere ([&] (auto& parameter) { return parameter.getName (maximumTextLength) == trimmed; }))
        return p;

    if (auto* p = findWhere ([&] (auto& parameter) { return vstIdOf (parameter) == hashedId; }))
        return p;

    return findWhere ([&] (auto& parameter)
                      { return parameter.getName (maximumTextLength).equalsIgnoreCase (trimmed); });
}

bool parseValue (juce::AudioProcessorParameter& parameter, const juce::String& text, float& normalised,
                 juce::String& error)
{
    const auto trimmed = text.trim();
    const auto name = parameter.getName (maximumTextLength);

    // The "@" form skips the plug-in's text entirely; "@0.25" gives 0.25, while "@1.5" or "@x"
    // fails.
    if (trimmed.startsWithChar ('@'))
    {
        const auto value = trimmed.substring (1);

        if (! isNumber (value) || value.getFloatValue() < 0.0f || value.getFloatValue() > 1.0f)
        {
            error = "normalised value out of 0..1 for " + name + ": " + trimmed;
            return false;
        }

        normalised = value.getFloatValue();
        return true;
    }

    if (! isContinuous (parameter))
    {
        const auto numSteps = parameter.getNumSteps();
        juce::StringArray stepTexts;

        // Each step's text is built both for matching and for the error message. A text match is
        // tried before a step number, so a step whose text is "2" is chosen by its text.
        for (int step = 0; step < numSteps; ++step)
        {
            const auto stepText = parameter.getText (normalisedForStep (step, numSteps), maximumTextLength);
            stepTexts.add (stepText);

            if (stepText.equalsIgnoreCase (trimmed))
            {
                normalised = normalisedForStep (step, numSteps);
                return true;
            }
        }

        // A bare step number must lie in 0..numSteps-1; "3" on a 4-step parameter gives 1.0.
        if (trimmed.containsOnly ("0123456789") && trimmed.isNotEmpty() &&
            juce::isPositiveAndBelow (trimmed.getIntValue(), numSteps))
        {
            normalised = normalisedForStep (trimmed.getIntValue(), numSteps);
            return true;
        }

        error = name + " takes one of: " + stepTexts.joinIntoString (", ") + " (or a step number)";
        return false;
    }

    // Splits a number from a trailing unit; "2.5 dB" gives "2.5" and "dB". The unit is accepted
    // only when it equals the parameter's label, ignoring case.
    const auto numeric = trimmed.initialSectionContainingOnly ("+-0123456789.eE");
    const auto rest = trimmed.substring (numeric.length()).trim();

    if (! isNumber (trimmed) || (rest.isNotEmpty() && ! rest.equalsIgnoreCase (parameter.getLabel().trim())))
    {
        error = name + " takes a number" + (parameter.getLabel().isNotEmpty() ? " in " + parameter.getLabel() : "") +
                ", not \"" + trimmed + "\"";
        return false;
    }

    // Only the numeric part reaches getValueForText, and the result is clamped, so text beyond the
    // range lands at 0 or 1.
    normalised = juce::jlimit (0.0f, 1.0f, parameter.getValueForText (numeric));
    return true;
}

void setNormalised (juce::AudioProcessorParameter& parameter, float normalised)
{
    // Clamped so that callers passing raw floats cannot send a value outside 0..1.
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}

bool setFromText (juce::AudioProcessorParameter& parameter, const juce::String& text, juce::String& error)
{
    float normalised = 0.0f;

    if (! parseValue (parameter, text, normalised, error))
        return false;

    setNormalised (parameter, normalised);
    return true;
}

juce::StringArray differences (juce::AudioPluginInstance& expected, juce::AudioPluginInstance& actual, float tolerance)
{
    juce::StringArray lines;
    const auto& wanted = expected.getParameters();
    const auto& got = actual.getParameters();

    // After a count mismatch, only the shared leading indices are compared, matching parameters by
    // position rather than by ID.
    if (wanted.size() != got.size())
        lines.add ("parameter count: " + juce::String (wanted.size()) + " -> " + juce::String (got.size()));

    for (int i = 0; i < juce::jmin (wanted.size(), got.size()); ++i)
    {
        const auto a = wanted[i]->getValue();
        const auto b = got[i]->getValue();

        // The tolerance applies to the absolute difference of normalised values, and each side's
        // text comes from its own instance.
        if (std::abs (a - b) > tolerance)
            lines.add (wanted[i]->getName (maximumTextLength) + ": " + wanted[i]->getText (a, maximumTextLength) +
                       " -> " + got[i]->getText (b, maximumTextLength));
    }

    return lines;
}
} // namespace HostedParameters
