#include "ui/style/LinearGradientRows.h"

#include <cmath>
#include <cstring>

namespace
{
// The fixed-point bits of the renderer's gradient position.
constexpr int scaleBits = 12;

// Writes runs of one colour into the pixels x0 to x1 of a line (line points at x0's), in order
// from left to right, from the colour's pattern: a whole pattern at a time, which covers
// chunk's pixels and spills past them into the next pixels, which the next chunk or run writes
// again (stores of one pixel each cost more than the pixels' colours). Runs of the table's
// colours are short (a few pixels), so most take one pattern. Nothing past x1 is touched: the
// last pixels go one at a time.
template <typename Pixel> struct PixelRun
{
    static constexpr int chunk = (int) (sizeof (LinearGradientRows::Pattern) / sizeof (Pixel));

    juce::uint8* line;
    int pixelStride, x0, x1;

    void write (int from, int to, const LinearGradientRows::Pattern& pattern) const noexcept
    {
        if (pixelStride != (int) sizeof (Pixel))
        {
            for (int x = from; x < to; ++x)
                std::memcpy (line + (x - x0) * pixelStride, pattern.bytes, sizeof (Pixel));
            return;
        }

        auto* dest = line + (from - x0) * (int) sizeof (Pixel);
        // A pattern written at pixel x touches bytes into pixel x + chunk (RGB) or up to it (ARGB).
        const int lastWhole = x1 - chunk - 1;
        int x = from;
        for (; x < to && x <= lastWhole; x += chunk, dest += chunk * (int) sizeof (Pixel))
            std::memcpy (dest, pattern.bytes, sizeof (pattern.bytes));
        for (; x < to; ++x, dest += sizeof (Pixel))
            std::memcpy (dest, pattern.bytes, sizeof (Pixel));
    }
};

template <typename Pixel>
juce::HeapBlock<LinearGradientRows::Pattern> patternsOf (const juce::PixelARGB* colours, int count)
{
    juce::HeapBlock<LinearGradientRows::Pattern> patterns ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        Pixel pixel;
        pixel.set (colours[i]);
        for (size_t b = 0; b < sizeof (patterns[i].bytes); ++b)
            patterns[i].bytes[b] = reinterpret_cast<const juce::uint8*> (&pixel)[b % sizeof (Pixel)];
    }
    return patterns;
}

// Pixels of four bytes, RGB or ARGB, are written from ARGB patterns: an RGB pixel's bytes are
// the first three of an ARGB pixel of its colour.
juce::HeapBlock<LinearGradientRows::Pattern> patternsOf (const juce::PixelARGB* colours, int count, int pixelStride)
{
    return pixelStride == (int) sizeof (juce::PixelRGB) ? patternsOf<juce::PixelRGB> (colours, count)
                                                        : patternsOf<juce::PixelARGB> (colours, count);
}
} // namespace

LinearGradientRows::LinearGradientRows (const juce::ColourGradient& gradient,
                                        const juce::AffineTransform& deviceTransform)
{
    const bool plainScale = deviceTransform.mat01 == 0.0f && deviceTransform.mat10 == 0.0f &&
                            deviceTransform.mat02 == 0.0f && deviceTransform.mat12 == 0.0f &&
                            deviceTransform.mat00 > 0.0f && deviceTransform.mat00 == deviceTransform.mat11;
    if (! plainScale || gradient.isRadial || ! gradient.isOpaque() || gradient.getNumColours() < 2)
        return;

    // What the renderer does with a gradient fill: the context's transform, moved by half a
    // pixel so that pixel centres sample the gradient; a transform that only translates is
    // applied to the end points instead.
    auto g = gradient;
    g.multiplyOpacity (1.0f);
    auto t = juce::AffineTransform().followedBy (deviceTransform).translated (-0.5f, -0.5f);
    if (t.isOnlyTranslation())
    {
        g.point1.applyTransform (t);
        g.point2.applyTransform (t);
        t = {};
    }

    // The renderer's gradient spans the table's last index (its size less one) and clamps to it.
    const int last = g.createLookupTable (t, table) - 1;

    // The renderer's linear gradient position, as it computes it.
    auto p1 = g.point1;
    auto p2 = g.point2;
    if (! t.isIdentity())
    {
        auto p3 = juce::Line<float> (p2, p1).getPointAlongLine (0.0f, 100.0f);
        p1.applyTransform (t);
        p2.applyTransform (t);
        p3.applyTransform (t);
        p2 = juce::Line<float> (p2, p3).findNearestPointTo (p1);
    }

    if (last <= 0 || std::abs (p1.x - p2.x) < 0.001f || std::abs (p1.y - p2.y) < 0.001f)
        return;

    grad = (p2.getY() - p1.y) / (double) (p1.x - p2.x);
    yTerm = p1.getY() - p1.x / grad;
    const int scale =
        juce::roundToInt ((double) ((juce::int64) last << scaleBits) / (yTerm * grad - (p2.y * grad - p2.x)));
    grad *= scale;
    step = scale;
    entries = last;
}

juce::HeapBlock<LinearGradientRows::Pattern> LinearGradientRows::makePatterns (juce::Image::PixelFormat,
                                                                               int pixelStride) const
{
    // The table's colours are opaque, so an RGB pixel keeps all of each.
    return patternsOf (table, entries + 1, pixelStride);
}

juce::HeapBlock<LinearGradientRows::Pattern>
LinearGradientRows::makeOverlaidPatterns (juce::Colour fill, juce::Image::PixelFormat format, int pixelStride) const
{
    // The renderer blends a solid fill's premultiplied colour over each covered pixel; an RGB
    // pixel keeps fewer bits of the result than an ARGB one, so each format blends its own.
    const auto colour = fill.getPixelARGB();
    juce::HeapBlock<juce::PixelARGB> overlaid ((size_t) entries + 1);
    for (int i = 0; i <= entries; ++i)
    {
        if (format == juce::Image::RGB)
        {
            juce::PixelRGB pixel;
            pixel.set (table[i]);
            pixel.blend (colour);
            overlaid[i].set (pixel);
        }
        else
        {
            auto pixel = table[i];
            pixel.blend (colour);
            overlaid[i] = pixel;
        }
    }
    return patternsOf (overlaid, entries + 1, pixelStride);
}

void LinearGradientRows::fillSpan (juce::uint8* line, int pixelStride, int x0, int x1, int y,
                                   const Pattern* patterns) const noexcept
{
    if (pixelStride == (int) sizeof (juce::PixelRGB))
        fillPixels<juce::PixelRGB> (line, pixelStride, x0, x1, y, patterns);
    else
        fillPixels<juce::PixelARGB> (line, pixelStride, x0, x1, y, patterns);
}

template <typename Pixel>
void LinearGradientRows::fillPixels (juce::uint8* line, int pixelStride, int x0, int x1, int y,
                                     const Pattern* colours) const noexcept
{
    const int start = juce::roundToInt ((y - yTerm) * grad);
    const PixelRun<Pixel> run{line, pixelStride, x0, x1};

    if (step <= 0)
    {
        for (int x = x0; x < x1; ++x)
            run.write (x, x + 1, colours[juce::jlimit (0, entries, (x * step - start) >> scaleBits)]);
        return;
    }

    // The position grows with x, so each table index holds for a run of columns, which ends at
    // the first column whose position reaches the next index: ceil ((next << scaleBits) + start)
    // / step), found with one division per span and then stepped on in integers (a whole and a
    // remainder per index, as a line is drawn).
    int x = x0;
    int index = juce::jlimit (0, entries, (x * step - start) >> scaleBits);
    const int whole = (1 << scaleBits) / step, remainder = (1 << scaleBits) % step;
    const juce::int64 first = ((juce::int64) (index + 1) << scaleBits) + start;
    juce::int64 end = first >= 0 ? (first + step - 1) / step : -((-first) / step);
    int over = (int) (end * step - first); // how far the run's end lies past its exact place, 0 to step - 1

    while (x < x1 && index < entries)
    {
        const int to = (int) juce::jmin ((juce::int64) x1, end);
        if (to > x)
        {
            run.write (x, to, colours[index]);
            x = to;
        }
        ++index;
        end += whole;
        if (remainder > over)
        {
            ++end;
            over += step - remainder;
        }
        else
        {
            over -= remainder;
        }
    }
    if (x < x1)
        run.write (x, x1, colours[entries]);
}
