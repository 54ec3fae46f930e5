#include "ui/style/ThaiPresentationForms.h"

#include <vector>

namespace ThaiPresentationForms
{
namespace
{
enum class Consonant
{
    normal,
    ascender,           // ป ฝ ฟ: marks above must move left
    removableDescender, // ญ ฐ: the tail goes when a vowel sits below
    strictDescender,    // ฎ ฏ: a vowel below must move down
    none
};

enum class Mark
{
    aboveVowel,
    belowVowel,
    tone,
    none
};

enum class Action
{
    none,
    shiftDown,
    shiftLeft,
    shiftDownLeft,
    removeDescender
};

Consonant consonantType (juce::juce_wchar c) noexcept
{
    if (c == 0x0e1b || c == 0x0e1d || c == 0x0e1f)
        return Consonant::ascender;
    if (c == 0x0e0d || c == 0x0e10)
        return Consonant::removableDescender;
    if (c == 0x0e0e || c == 0x0e0f)
        return Consonant::strictDescender;
    if (c >= 0x0e01 && c <= 0x0e2e)
        return Consonant::normal;
    return Consonant::none;
}

Mark markType (juce::juce_wchar c) noexcept
{
    if (c == 0x0e31 || (c >= 0x0e34 && c <= 0x0e37) || c == 0x0e47 || c == 0x0e4d || c == 0x0e4e)
        return Mark::aboveVowel;
    if (c >= 0x0e38 && c <= 0x0e3a)
        return Mark::belowVowel;
    if (c >= 0x0e48 && c <= 0x0e4c)
        return Mark::tone;
    return Mark::none;
}

constexpr juce::juce_wchar saraAm = 0x0e33;

// The positioned form of a character for an action, or the character itself when there is none.
juce::juce_wchar formFor (juce::juce_wchar c, Action action) noexcept
{
    switch (action)
    {
        case Action::shiftDown:
            if (c >= 0x0e48 && c <= 0x0e4c)
                return 0xf70a + (c - 0x0e48);
            if (c >= 0x0e38 && c <= 0x0e3a)
                return 0xf718 + (c - 0x0e38);
            break;
        case Action::shiftDownLeft:
            if (c >= 0x0e48 && c <= 0x0e4c)
                return 0xf705 + (c - 0x0e48);
            break;
        case Action::shiftLeft:
            if (c >= 0x0e48 && c <= 0x0e4c)
                return 0xf713 + (c - 0x0e48);
            if (c == 0x0e31)
                return 0xf710;
            if (c >= 0x0e34 && c <= 0x0e37)
                return 0xf701 + (c - 0x0e34);
            if (c == 0x0e47)
                return 0xf712;
            if (c == 0x0e4d)
                return 0xf711;
            break;
        case Action::removeDescender:
            if (c == 0x0e0d)
                return 0xf70f;
            if (c == 0x0e10)
                return 0xf700;
            break;
        case Action::none:
            break;
    }
    return c;
}

// Above the consonant: T0 nothing yet over a normal consonant, T1 nothing yet over an ascender,
// T2 an upper vowel over an ascender, T3 settled (nothing more to move).
enum AboveState
{
    t0,
    t1,
    t2,
    t3
};

// Below the consonant: B0 no tail, B1 a removable tail, B2 a tail that stays (or no consonant).
enum BelowState
{
    b0,
    b1,
    b2
};

struct Edge
{
    Action action;
    int next;
};

// Rows: state; columns: above vowel, below vowel, tone mark.
constexpr Edge aboveMachine[4][3] = {
    {{Action::none, t3}, {Action::none, t0}, {Action::shiftDown, t3}},
    {{Action::shiftLeft, t2}, {Action::none, t1}, {Action::shiftDownLeft, t2}},
    {{Action::none, t3}, {Action::none, t2}, {Action::shiftLeft, t3}},
    {{Action::none, t3}, {Action::none, t3}, {Action::none, t3}},
};

constexpr Edge belowMachine[3][3] = {
    {{Action::none, b0}, {Action::none, b2}, {Action::none, b0}},
    {{Action::none, b1}, {Action::removeDescender, b2}, {Action::none, b1}},
    {{Action::none, b2}, {Action::shiftDown, b2}, {Action::none, b2}},
};

int aboveStart (Consonant c) noexcept
{
    switch (c)
    {
        case Consonant::normal:
        case Consonant::removableDescender:
        case Consonant::strictDescender:
            return t0;
        case Consonant::ascender:
            return t1;
        case Consonant::none:
            break;
    }
    return t3;
}

int belowStart (Consonant c) noexcept
{
    switch (c)
    {
        case Consonant::normal:
        case Consonant::ascender:
            return b0;
        case Consonant::removableDescender:
            return b1;
        case Consonant::strictDescender:
        case Consonant::none:
            break;
    }
    return b2;
}
} // namespace

juce::String apply (const juce::String& text, const std::function<bool (juce::juce_wchar)>& hasGlyph)
{
    std::vector<juce::juce_wchar> chars;
    chars.reserve ((size_t) text.length() + 1);
    bool anyThai = false;

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();
        anyThai = anyThai || (c >= 0x0e00 && c <= 0x0e7f);
        chars.push_back (c);
    }

    if (! anyThai)
        return text;

    const auto substitute = [&] (size_t index, Action action)
    {
        const auto form = formFor (chars[index], action);
        if (form != chars[index] && hasGlyph (form))
            chars[index] = form;
    };

    size_t base = 0;
    int above = t3;
    int below = b2;

    for (size_t i = 0; i < chars.size(); ++i)
    {
        const auto c = chars[i];
        const auto mark = markType (c);

        if (mark == Mark::none)
        {
            base = i;
            const auto consonant = consonantType (c);
            above = aboveStart (consonant);
            below = belowStart (consonant);
            continue;
        }

        // Sara am draws its ring over the consonant before its own body: a tone mark in front
        // of it keeps the high default so the ring sits beneath it, as after an upper vowel.
        const bool toneBeforeAm = mark == Mark::tone && i + 1 < chars.size() && chars[i + 1] == saraAm;
        const auto column = toneBeforeAm ? Mark::aboveVowel : mark;

        const auto aboveEdge = aboveMachine[above][(int) column];
        const auto belowEdge = belowMachine[below][(int) column];
        above = aboveEdge.next;
        below = belowEdge.next;

        const auto action = aboveEdge.action != Action::none ? aboveEdge.action : belowEdge.action;
        if (action == Action::removeDescender)
            substitute (base, action);
        else
            substitute (i, action);
    }

    chars.push_back (0);
    return juce::String (
        juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (chars.data())));
}
} // namespace ThaiPresentationForms
