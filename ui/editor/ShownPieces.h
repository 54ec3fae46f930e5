#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One piece of what the editor draws from its refreshed state (a read-out's row, the status
// line, a band's cell): the area its text is drawn in, the text and its colour. The refresh
// repaints only the pieces that differ from those it showed last, so a read-out that did not
// change costs no drawing, and one that did costs its own row rather than its whole panel.
struct ShownPiece
{
    juce::Rectangle<int> area;
    juce::String text;
    juce::Colour colour;

    bool operator== (const ShownPiece& other) const noexcept
    {
        return area == other.area && text == other.text && colour == other.colour;
    }
    bool operator!= (const ShownPiece& other) const noexcept { return ! operator== (other); }
};

// Repaints in component the area of each piece of now that differs from the piece at the same
// place in shown (every piece's, old and new, when their number differs), grown by margin for
// glyphs that reach past their line and kept within bounds; then keeps now as shown.
void repaintChangedPieces (juce::Component& component, std::vector<ShownPiece>& shown, std::vector<ShownPiece>&& now,
                           int margin, juce::Rectangle<int> bounds);

// Where the editor's read-outs put their texts: into a graphics context, into a list of pieces
// for the refresh to compare, or both. One painting function serves both, so the pieces always
// match what is drawn.
struct ShownTextSink
{
    juce::Graphics* graphics = nullptr;
    std::vector<ShownPiece>* pieces = nullptr;

    void text (juce::Rectangle<int> area, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Justification justification) const
    {
        if (pieces != nullptr)
            pieces->push_back ({area, text, colour});
        if (graphics != nullptr)
        {
            graphics->setFont (font);
            graphics->setColour (colour);
            graphics->drawText (text, area.toFloat(), justification, true);
        }
    }

    void fittedText (juce::Rectangle<int> area, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Justification justification, int maxLines) const
    {
        if (pieces != nullptr)
            pieces->push_back ({area, text, colour});
        if (graphics != nullptr)
        {
            graphics->setFont (font);
            graphics->setColour (colour);
            graphics->drawFittedText (text, area, justification, maxLines, 0.0f);
        }
    }
};
