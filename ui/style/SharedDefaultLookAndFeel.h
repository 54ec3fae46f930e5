#pragma once

#include "ui/style/AurelithLookAndFeel.h"

// While at least one of these exists, JUCE's default look-and-feel is one shared
// AurelithLookAndFeel. JUCE looks up the typeface of every font through the default
// look-and-feel, not the component's, so only this puts the UI typeface (with Thai) under the
// texts JUCE composes itself; windows JUCE opens without a parent (an alert, say) take its
// style too. Each editor holds one from before its first child is built until after its last
// is gone; the last one restores JUCE's own default. Message thread.
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel();
    ~SharedDefaultLookAndFeel();

private:
    // Installs its look-and-feel when made, removes it when the last pointer goes.
    struct Installed
    {
        Installed();
        ~Installed();

        AurelithLookAndFeel lookAndFeel;
    };

    juce::SharedResourcePointer<Installed> holder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedDefaultLookAndFeel)
};
