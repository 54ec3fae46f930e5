#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark style of every JUCE control in the window. The editor owns one, installs it on
// itself so its children inherit it, and removes it before destroying it. No state beyond the
// colour table set up in the constructor; message thread only.
//
// Every font that asks for JUCE's default sans-serif face (or for the UI face by name) gets the
// UI typeface of its weight: JUCE draws texts of its own (tooltips, menus, value editors, the
// file chooser, alerts) in such fonts, and the system's default face may have no Thai. JUCE asks
// the default look-and-feel for these, so the editor also makes one of these the default while
// it is open (SharedDefaultLookAndFeel).
//
// Two component properties steer the text buttons:
//   "primary" (bool)  the one filled call-to-action button, drawn in the accent orange;
//   "accent"  (ARGB)  the colour of a toggled button's outline and text (default accent orange).
class AurelithLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr const char* primaryProperty = "primary";
    static constexpr const char* accentProperty = "accent";

    AurelithLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // A rounded box in the menu colours with the text in the UI font; the window around it must
    // not be opaque, or its square corners show.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // The accent of a button: its "accent" property, else the look-and-feel's accent orange.
    static juce::Colour getAccent (const juce::Component&);

    // True when the component's "primary" property is set and true.
    static bool isPrimary (const juce::Component&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AurelithLookAndFeel)
};
