#include "ui/style/ComposedLayers.h"
#include "ui/style/FourByteRgbImage.h"

#include <benchmark/benchmark.h>

#include <cstring>

// The dynamics page's composition at 200 % (the view 1968 × 1476 device pixels, the cards
// 1968 × 492 and the timeline 1968 × 566 over it): the backdrop copied and the two translucent
// layers blended over it, into four-byte pixels. The baseline copies the backdrop's rows alone
// into the same image, so the figure reads as a multiple of one pass of memcpy over the view.

namespace
{
constexpr int width = 1968, height = 1476;

juce::Image makeLayer (int layerHeight)
{
    juce::Image layer (juce::Image::ARGB, width, layerHeight, true);
    juce::Graphics g (layer);
    g.setColour (juce::Colour (0x5a101820));
    g.fillRoundedRectangle (layer.getBounds().toFloat().reduced (10.0f), 28.0f);
    g.setColour (juce::Colours::white);
    for (int y = 40; y < layerHeight; y += 60)
        g.drawHorizontalLine (y, 30.0f, (float) width - 30.0f);
    return layer;
}

void BM_Baseline_CopyViewRows (benchmark::State& state)
{
    auto base = makeFourByteRgbImage (width, height, true);
    auto target = makeFourByteRgbImage (width, height, true);
    for (auto _ : state)
    {
        const juce::Image::BitmapData from (base, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (width * to.pixelStride));
        benchmark::DoNotOptimize (target.getPixelData());
    }
}

void BM_ComposeDynamicsLayers (benchmark::State& state)
{
    auto base = makeFourByteRgbImage (width, height, true);
    base.clear (base.getBounds(), juce::Colour (0xff203040));
    auto target = makeFourByteRgbImage (width, height, true);
    const auto cards = makeLayer (492);
    const auto timeline = makeLayer (566);
    const std::vector<PlacedImage> layers{{cards, {0, 0}}, {timeline, {0, 507}}};
    for (auto _ : state)
    {
        composeLayers (target, {}, target.getBounds(), {base, {}}, layers);
        benchmark::DoNotOptimize (target.getPixelData());
    }
}
} // namespace

BENCHMARK (BM_Baseline_CopyViewRows)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ComposeDynamicsLayers)->Unit (benchmark::kMillisecond);
