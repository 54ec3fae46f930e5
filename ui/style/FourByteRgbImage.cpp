#include "ui/style/FourByteRgbImage.h"

#include "platform/Platform.h"

#include <atomic>
#include <cstring>

namespace
{
class FourByteRgbPixelData final : public juce::ImagePixelData
{
public:
    FourByteRgbPixelData (int w, int h, bool clearImage)
        : ImagePixelData (juce::Image::RGB, w, h), lineStride (pixelStride * juce::jmax (1, w))
    {
        pixels.allocate ((size_t) lineStride * (size_t) juce::jmax (1, h), clearImage);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        bitmap.data = pixels + offset;
        bitmap.size = (size_t) height * (size_t) lineStride - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new FourByteRgbPixelData (width, height, false);
        std::memcpy (copy->pixels, pixels, (size_t) lineStride * (size_t) juce::jmax (1, height));
        return *copy;
    }

    // A converted copy (Image::convertedToFormat) becomes an ordinary image of three bytes.
    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    static constexpr int pixelStride = 4;
    const int lineStride;
    juce::HeapBlock<juce::uint8> pixels;
};
// -1: as the system's frame; 0 or 1: as chosen.
std::atomic<int> fourByteLayers{-1};
} // namespace

juce::Image makeFourByteRgbImage (int width, int height, bool clearImage)
{
    return juce::Image (*new FourByteRgbPixelData (width, height, clearImage));
}

bool opaqueLayersUseFourBytePixels() noexcept
{
    const int chosen = fourByteLayers.load (std::memory_order_relaxed);
    return chosen < 0 ? platform::windowFrameRgbPixelBytes() == 4 : chosen != 0;
}

void setOpaqueLayersUseFourBytePixels (std::optional<bool> fourBytes) noexcept
{
    fourByteLayers.store (fourBytes.has_value() ? (*fourBytes ? 1 : 0) : -1, std::memory_order_relaxed);
}
