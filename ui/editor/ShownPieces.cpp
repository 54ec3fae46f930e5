/*
 * Repaints only the read-out pieces that differ from the last ones shown, then keeps the new list.
 */
#include "ui/editor/ShownPieces.h"

void repaintChangedPieces (juce::Component& component, std::vector<ShownPiece>& shown, std::vector<ShownPiece>&& now,
                           int margin, juce::Rectangle<int> bounds)
{
    const auto repaintPiece = [&] (const ShownPiece& piece)
    {
        const auto area = piece.area.expanded (margin).getIntersection (bounds);
        if (! area.isEmpty())
            component.repaint (area);
    };

    // When the counts differ, old and new pieces no longer pair up, so every area of both is
    // repainted.
    if (shown.size() != now.size())
    {
        for (const auto& piece : shown)
            repaintPiece (piece);
        for (const auto& piece : now)
            repaintPiece (piece);
    }
    else
    {
        for (size_t i = 0; i < now.size(); ++i)
        {
            if (now[i] == shown[i])
                continue;
            // The old area is repainted too, because a changed piece may have moved or shrunk.
            repaintPiece (shown[i]);
            repaintPiece (now[i]);
        }
    }
    shown = std::move (now);
}
