/*
 * Runs drawBackgroundWithPanels on one worker thread that captures the image by value, which
 * shares its pixels, joining any earlier worker before starting a new one.
 */
#include "ui/style/BackgroundAhead.h"

#include <system_error>

bool BackgroundAhead::start (const juce::Image& image, juce::Rectangle<float> gradientArea, float scale,
                             std::vector<RoundedPanel> panels)
{
    // Joined first, because assigning to a std::thread that is still joinable calls
    // std::terminate.
    finish();
    try
    {
        // One thread: the message thread is busy with its own painting meanwhile.
        thread = std::thread ([target = image, gradientArea, scale, panels = std::move (panels)]() mutable
                              { drawBackgroundWithPanels (target, gradientArea, scale, panels, {}, false); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void BackgroundAhead::finish()
{
    if (thread.joinable())
        thread.join();
}
