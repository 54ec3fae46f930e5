/*
 * Gives JUCE an RGB image whose pixels take four bytes each, held in one heap block. The software
 * renderer draws into it, and BitmapData views point straight into the block. The image type sends
 * RGB requests to these pixels and other formats to JUCE's software images, so copies keep the
 * layout. An atomic flag decides whether kept opaque layers use this layout or follow the system's
 * window frame.
 */
#include "ui/style/FourByteRgbImage.h"

#include "platform/Platform.h"

#include <atomic>
#include <cstring>

namespace
{
class FourByteRgbPixelData final : public juce::ImagePixelData
{
public:
    // jmax (1, ...) gives an empty image one pixel of storage; for example, a width of 300 gives
    // rows of 1200 bytes.
    FourByteRgbPixelData (int w, int h, bool clearImage)
        : ImagePixelData (juce::Image::RGB, w, h), lineStride (pixelStride * juce::jmax (1, w))
    {
        pixels.allocate ((size_t) lineStride * (size_t) juce::jmax (1, h), clearImage);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        // Tells the image's listeners that its pixels are about to change before any drawing
        // begins.
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // For example, (2, 3) with rows of 1200 bytes starts 8 + 3600 = 3608 bytes in.
        const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        bitmap.data = pixels + offset;
        // Runs from the offset to the end of the block, the bytes reachable from that pixel.
        bitmap.size = (size_t) height * (size_t) lineStride - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;
        // Only writable access counts as a change; reading notifies no one.
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new FourByteRgbPixelData (width, height, false);
        // Copies the whole block, unused fourth bytes included.
        std::memcpy (copy->pixels, pixels, (size_t) lineStride * (size_t) juce::jmax (1, height));
        return *copy;
    }

    // Copies (of the image or of a part of it) keep four-byte pixels, so a copy's rows are the
    // original's.
    std::unique_ptr<juce::ImageType> createType() const override;

private:
    static constexpr int pixelStride = 4;
    const int lineStride;
    juce::HeapBlock<juce::uint8> pixels;
};

class FourByteRgbImageType final : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height,
                                      bool clearImage) const override
    {
        if (format == juce::Image::RGB)
            return *new FourByteRgbPixelData (width, height, clearImage);
        // Formats other than RGB are created as JUCE's software images.
        return juce::SoftwareImageType().create (format, width, height, clearImage);
    }

    // Any number JUCE's own types do not use (native 1, software 2, OpenGL 3).
    int getTypeID() const override { return 0x41524734; }
};

std::unique_ptr<juce::ImageType> FourByteRgbPixelData::createType() const
{
    return std::make_unique<FourByteRgbImageType>();
}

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
    // Below zero, the platform's window frame decides; relaxed ordering suffices because the flag
    // guards no other data.
    return chosen < 0 ? platform::windowFrameRgbPixelBytes() == 4 : chosen != 0;
}

void setOpaqueLayersUseFourBytePixels (std::optional<bool> fourBytes) noexcept
{
    fourByteLayers.store (fourBytes.has_value() ? (*fourBytes ? 1 : 0) : -1, std::memory_order_relaxed);
}
