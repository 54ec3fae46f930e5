#include "ui/style/SharedDefaultLookAndFeel.h"

SharedDefaultLookAndFeel::SharedDefaultLookAndFeel() = default;
SharedDefaultLookAndFeel::~SharedDefaultLookAndFeel() = default;

SharedDefaultLookAndFeel::Installed::Installed()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Faces JUCE resolved before (the default font's among them) are cached by name: forget
    // them so the next lookup asks the new default.
    juce::Typeface::clearTypefaceCache();
}

SharedDefaultLookAndFeel::Installed::~Installed()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
