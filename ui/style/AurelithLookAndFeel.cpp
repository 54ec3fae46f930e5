/*
 * Gives JUCE's standard controls a dark, rounded style. The constructor fills the colour table
 * once, starting from the Midnight scheme and overriding ids on top of it. The draw overrides then
 * read those colours, fixed palette colours, or two per-component properties through isPrimary and
 * getAccent. Text buttons pick fill, outline and text by the same order (primary, then toggled,
 * then plain), so drawButtonBackground and drawButtonText must change together. getTooltipBounds
 * measures with the same font that drawTooltip draws with, so the two must keep the same font.
 */
#include "ui/style/AurelithLookAndFeel.h"

#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"

#include <cmath>

namespace
{
constexpr float buttonCornerSize = 10.0f;
constexpr float controlCornerSize = 10.0f;
constexpr float textBoxCornerSize = 8.0f;
constexpr float tickBoxCornerSize = 4.0f;
// drawToggleButton places this area at x = 2, so the tick box spans 2 to 24 and the text starts at
// toggleTextLeft (34), leaving a 10 px gap.
constexpr float tickBoxAreaWidth = 22.0f;
// drawTickBox takes the smallest of this, the area width and the area height, so on a 16 px high
// toggle the box is 16 px.
constexpr float maxTickBoxSize = 22.0f;
constexpr int toggleTextLeft = 34;
// The track ends are rounded with half this height, so they are full semicircles; the 16 px thumb
// stands 5 px above and below the track.
constexpr float sliderTrackHeight = 6.0f;
constexpr float sliderThumbDiameter = 16.0f;

constexpr float tooltipFontSize = 15.0f;
constexpr float tooltipCornerSize = 6.0f;
constexpr int tooltipPaddingX = 10;
constexpr int tooltipPaddingY = 5;
// Longer tips keep this width; drawTooltip then squeezes the one line down to 0.8 of its width
// and, past that, cuts it short.
constexpr int tooltipMaxWidth = 420;

// Toggled buttons are filled with their accent, darkened this far toward black.
constexpr float toggledFillDarkening = 0.78f;
// These three scale the colour's existing alpha (withMultipliedAlpha) rather than replacing it: a
// fill at alpha 0.8 becomes 0.4.
constexpr float disabledFillAlpha = 0.5f;
constexpr float disabledOutlineAlpha = 0.5f;
constexpr float disabledTextAlpha = 0.45f;

// Takes alpha as a byte from 0 to 255: 0x66 is 102, about 40 % opacity.
juce::Colour withAlphaByte (juce::Colour colour, juce::uint8 alpha)
{
    return colour.withAlpha (alpha);
}
} // namespace

// setColourScheme replaces the whole table, so it must come before every setColour; ids not set
// below keep their Midnight values.
AurelithLookAndFeel::AurelithLookAndFeel()
{
    // JUCE's own ids first from the Midnight scheme, then ours over them.
    setColourScheme (getMidnightColourScheme());

    // One selection colour, shared by the slider value editor and every text editor.
    const auto highlight = withAlphaByte (Palette::accentOrange, 0x66);

    setColour (juce::ResizableWindow::backgroundColourId, UiColours::windowBackground);
    setColour (juce::TextButton::buttonColourId, UiColours::controlFill);
    setColour (juce::TextButton::buttonOnColourId, UiColours::onStateFill);
    setColour (juce::TextButton::textColourOffId, Palette::textLight);
    setColour (juce::TextButton::textColourOnId, Palette::accentOrange);
    setColour (juce::ComboBox::backgroundColourId, UiColours::controlFill);
    setColour (juce::ComboBox::outlineColourId, UiColours::controlOutline);
    setColour (juce::ComboBox::textColourId, Palette::textLight);
    setColour (juce::ComboBox::arrowColourId, Palette::textDim);
    setColour (juce::PopupMenu::backgroundColourId, UiColours::popupBackground);
    setColour (juce::PopupMenu::textColourId, Palette::textLight);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, UiColours::onStateFill);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::accentOrange);
    setColour (juce::Slider::thumbColourId, Palette::accentOrange);
    setColour (juce::Slider::trackColourId, Palette::accentOrange);
    setColour (juce::Slider::backgroundColourId, UiColours::sliderTrack);
    setColour (juce::Slider::textBoxTextColourId, Palette::textLight);
    setColour (juce::Slider::textBoxBackgroundColourId, UiColours::controlFill);
    setColour (juce::Slider::textBoxOutlineColourId, UiColours::controlOutline);
    setColour (juce::Slider::textBoxHighlightColourId, highlight);
    setColour (juce::Label::textColourId, Palette::textLight);
    setColour (juce::TextEditor::backgroundColourId, UiColours::controlFill);
    setColour (juce::TextEditor::textColourId, Palette::textLight);
    setColour (juce::TextEditor::highlightColourId, highlight);
    setColour (juce::CaretComponent::caretColourId, Palette::accentOrange);
    setColour (juce::ToggleButton::textColourId, Palette::textLight);
    setColour (juce::ToggleButton::tickColourId, Palette::accentOrange);
    setColour (juce::ToggleButton::tickDisabledColourId, Palette::textDim);

    // JUCE's own file chooser takes its list and boxes from the Midnight scheme's menu colours,
    // dark ink meant for a light menu: on our dark controls they would not read.
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, Palette::textLight);
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, UiColours::onStateFill);
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, Palette::accentOrange);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, UiColours::controlFill);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, Palette::textLight);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, Palette::textDim);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, UiColours::controlFill);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, Palette::textLight);
}

// A missing property gives accent orange. The int64 step lets an ARGB stored as a negative int
// come back whole: -16711936 becomes 0xFF00FF00.
juce::Colour AurelithLookAndFeel::getAccent (const juce::Component& component)
{
    const auto* accent = component.getProperties().getVarPointer (accentProperty);
    if (accent == nullptr)
        return Palette::accentOrange;
    return juce::Colour ((juce::uint32) static_cast<juce::int64> (*accent));
}

// A missing property counts as false; a present one goes through the var's bool conversion.
bool AurelithLookAndFeel::isPrimary (const juce::Component& component)
{
    const auto* primary = component.getProperties().getVarPointer (primaryProperty);
    return primary != nullptr && static_cast<bool> (*primary);
}

// The passed background colour is ignored; fill and outline come from the primary, toggled and
// plain cases below.
void AurelithLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Inset by 1 px so the outline stroke stays inside the component; jmax keeps the size at zero
    // for buttons under 2 px.
    const auto bounds = juce::Rectangle<float> (1.0f, 1.0f, juce::jmax (0.0f, (float) button.getWidth() - 2.0f),
                                                juce::jmax (0.0f, (float) button.getHeight() - 2.0f));

    // Segments of a button row meet with square corners on their connected edges.
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path shape;
    // A corner is rounded only when neither of its edges is connected: a button joined on its left
    // keeps round corners only at top-right and bottom-right.
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), buttonCornerSize,
                               buttonCornerSize, ! (left || top), ! (right || top), ! (left || bottom),
                               ! (right || bottom));

    const bool toggled = button.getToggleState();
    juce::Colour fill, outline;

    // A primary button ignores its toggle state for colour, though a toggled one still gets the
    // thicker outline below.
    if (isPrimary (button))
    {
        fill = outline = Palette::accentOrange;
    }
    else if (toggled)
    {
        const auto accent = getAccent (button);
        // Interpolating 0.78 toward black leaves 22 % of the accent's brightness.
        fill = accent.interpolatedWith (juce::Colours::black, toggledFillDarkening);
        outline = accent;
    }
    else
    {
        // The colour set on this button, else ours: a parent's setting must not leak in.
        fill = button.findColour (juce::TextButton::buttonColourId, false);
        outline = UiColours::controlOutline;
    }

    // Disabled wins over pressed and hover; pressed (0.15) brightens more than hover (0.08).
    const bool enabled = button.isEnabled();
    if (! enabled)
        fill = fill.withMultipliedAlpha (disabledFillAlpha);
    else if (shouldDrawButtonAsDown)
        fill = fill.brighter (0.15f);
    else if (shouldDrawButtonAsHighlighted)
        fill = fill.brighter (0.08f);

    if (! shape.isEmpty())
    {
        g.setColour (fill);
        g.fillPath (shape);
    }

    if (! enabled)
        outline = outline.withMultipliedAlpha (disabledOutlineAlpha);

    g.setColour (outline);
    // A toggled button gets a 1.6 px outline, any other a 1.0 px one.
    g.strokePath (
        shape, juce::PathStrokeType (toggled ? 1.6f : 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// drawButtonText does not read this font; it sets its own 16 px bold, so this one only reaches
// JUCE code that asks for it.
juce::Font AurelithLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return uiFont (15.0f, juce::Font::bold);
}

// The text colour follows the same order as the background: dark ink on the orange primary fill,
// the accent on a toggled button, light text otherwise.
void AurelithLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    juce::Colour colour = Palette::textLight;
    if (isPrimary (button))
        colour = UiColours::darkInk;
    else if (button.getToggleState())
        colour = getAccent (button);

    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (disabledTextAlpha);

    g.setColour (colour);
    g.setFont (uiFont (16.0f, juce::Font::bold));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// The text rectangle starts at toggleTextLeft; a button narrower than 34 px gets an empty text
// area and shows only the box.
void AurelithLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawTickBox (g, button, 2.0f, 0.0f, tickBoxAreaWidth, (float) button.getHeight(), button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.isEnabled() ? Palette::textLight : Palette::textDim);
    g.setFont (uiFont (16.0f, juce::Font::plain));
    g.drawText (button.getButtonText(),
                juce::Rectangle<int> (toggleTextLeft, 0, juce::jmax (0, button.getWidth() - toggleTextLeft),
                                      button.getHeight()),
                juce::Justification::centredLeft, true);
}

void AurelithLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                       float h, bool ticked, bool isEnabled, bool, bool)
{
    // The square is centred in the given area: for w = 22 and h = 30, s = 22 and the box sits 4 px
    // down from y.
    const float s = juce::jmin (maxTickBoxSize, w, h);
    const juce::Rectangle<float> box (x + (w - s) / 2.0f, y + (h - s) / 2.0f, s, s);

    // An unticked box is a plain white square (dim when disabled) with no outline and no mark.
    if (! ticked)
    {
        g.setColour (isEnabled ? juce::Colours::white : Palette::textDim);
        g.fillRoundedRectangle (box, tickBoxCornerSize);
        return;
    }

    // findColour without inheritance reads the button's own tick colour, else this look-and-feel's
    // accent orange, and never a parent's.
    g.setColour (isEnabled ? component.findColour (juce::ToggleButton::tickColourId, false) : Palette::textDim);
    g.fillRoundedRectangle (box, tickBoxCornerSize);

    const float bx = box.getX(), by = box.getY();
    juce::Path tick;
    // The tick scales with s: for s = 22 it runs from (5.5, 11) down to (9.46, 15.84) and up to
    // (17.16, 6.16), relative to the box.
    tick.startNewSubPath (bx + 0.25f * s, by + 0.5f * s);
    tick.lineTo (bx + 0.43f * s, by + s - 0.28f * s);
    tick.lineTo (bx + s - 0.22f * s, by + 0.28f * s);

    g.setColour (UiColours::darkInk);
    g.strokePath (tick, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Fills the whole editor; drawTextEditorOutline draws the border on top with the same corner size.
void AurelithLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (UiColours::controlFill);
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), textBoxCornerSize);
}

void AurelithLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (UiColours::controlOutline);
    // Inset by half a pixel so the 1 px stroke falls on whole pixels.
    g.drawRoundedRectangle (juce::Rectangle<float> (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f),
                            textBoxCornerSize, 1.0f);
}

// getComboBoxFont returns this too, so a combo box's text matches the items in its menu.
juce::Font AurelithLookAndFeel::getPopupMenuFont()
{
    return uiFont (16.0f, juce::Font::plain);
}

// JUCE's arrow-button area is ignored; the chevron is fixed 15 to 25 px from the right edge, so
// for width 200 and height 30 its points are (175, 12.5), (180, 17.5) and (185, 12.5).
void AurelithLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    const juce::Rectangle<float> shape (1.0f, 1.0f, juce::jmax (0.0f, (float) width - 2.0f),
                                        juce::jmax (0.0f, (float) height - 2.0f));
    g.setColour (UiColours::controlFill);
    g.fillRoundedRectangle (shape, controlCornerSize);

    // Focus inside counts too: while the text is edited its editor, a child, has the focus.
    g.setColour (box.hasKeyboardFocus (true) ? Palette::accentOrange : UiColours::controlOutline);
    g.drawRoundedRectangle (shape, controlCornerSize, 1.0f);

    const float w = (float) width, cy = (float) height / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (w - 25.0f, cy - 2.5f);
    chevron.lineTo (w - 20.0f, cy + 2.5f);
    chevron.lineTo (w - 15.0f, cy - 2.5f);
    g.setColour (Palette::textDim);
    g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font AurelithLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return getPopupMenuFont();
}

void AurelithLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 12 px in and ends 24 px before the right edge, near the chevron's column;
    // it is 1 px inset top and bottom to match the box.
    label.setBounds (12, 1, box.getWidth() - 36, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void AurelithLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Only a label whose direct parent is a Slider is drawn here; every other label keeps
    // LookAndFeel_V4's drawing.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) == nullptr)
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    // A slider's value box: a rounded box with the value in the label's own (monospaced) font.
    // While it is edited the box stays and the editor inside draws the text: JUCE's own drawing
    // would fill and outline the square around the editor's rounded one.
    const juce::Rectangle<float> shape (0.5f, 0.5f, juce::jmax (0.0f, (float) label.getWidth() - 1.0f),
                                        juce::jmax (0.0f, (float) label.getHeight() - 1.0f));
    g.setColour (UiColours::controlFill);
    g.fillRoundedRectangle (shape, textBoxCornerSize);
    g.setColour (UiColours::controlOutline);
    g.drawRoundedRectangle (shape, textBoxCornerSize, 1.0f);

    // Only the box is drawn while editing, so the text does not show twice.
    if (label.isBeingEdited())
        return;

    g.setColour (label.isEnabled() ? Palette::textLight : Palette::textDim);
    // That font is the one createSliderTextBox sets, not getLabelFont's.
    g.setFont (label.getFont());
    g.drawText (label.getText(), label.getLocalBounds(), juce::Justification::centred, true);
}

juce::Font AurelithLookAndFeel::getLabelFont (juce::Label&)
{
    return uiFont (15.0f, juce::Font::plain);
}

// Always draws a horizontal track across the full width; the min and max positions and the style
// are ignored.
void AurelithLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, const juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float left = (float) x, cy = (float) y + (float) height * 0.5f;
    const float halfTrack = sliderTrackHeight / 2.0f;

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (left, cy - halfTrack, (float) width, sliderTrackHeight, halfTrack);

    // Bipolar ranges (gains, trim) fill from their 0 dB point, the others from the left end.
    const bool bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    const float anchor = bipolar ? (float) slider.getPositionOfValue (0.0) : left;

    const bool enabled = slider.isEnabled();
    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    // Ordering the two ends keeps the bar's width non-negative whichever side of the anchor the
    // value is.
    const float barLeft = juce::jmin (sliderPos, anchor), barRight = juce::jmax (sliderPos, anchor);
    // withAlpha replaces the thumb colour's alpha: 0.75 when enabled, 0.3 when disabled.
    g.setColour (thumbColour.withAlpha (enabled ? 0.75f : 0.3f));
    g.fillRoundedRectangle (barLeft, cy - halfTrack, barRight - barLeft, sliderTrackHeight, halfTrack);

    const float radius = sliderThumbDiameter / 2.0f;
    // The thumb is centred on sliderPos, so at either end of the range it reaches 8 px past the
    // track.
    const juce::Rectangle<float> thumb (sliderPos - radius, cy - radius, sliderThumbDiameter, sliderThumbDiameter);
    g.setColour (enabled ? thumbColour : Palette::textDim);
    g.fillEllipse (thumb);
    g.setColour (UiColours::thumbRing);
    g.drawEllipse (thumb, 2.0f);
}

// The base class builds the label; only its font and justification change here, and drawLabel
// later draws with that font.
juce::Label* AurelithLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (makeFont (15.0f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}

// Faces found by either name get the UI typeface in the font's own weight; every other name goes
// to LookAndFeel_V4.
juce::Typeface::Ptr AurelithLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();
    // The UI face by name too: a copy of a uiFont whose style is changed is looked up by name.
    if (name == juce::Font::getDefaultSansSerifFontName() || name == getUiTypeface (false)->getName())
        return getUiTypeface (font.isBold());

    return LookAndFeel_V4::getTypefaceForFont (font);
}

// Width is the text width rounded up plus 10 px each side, capped at 420: a 150.3 px text gives
// 171. Height is the font height rounded up plus 5 px top and bottom.
juce::Rectangle<int> AurelithLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int> parentArea)
{
    const auto font = uiFont (tooltipFontSize, juce::Font::plain);
    const int w =
        juce::jmin (tooltipMaxWidth, (int) std::ceil (font.getStringWidthFloat (tipText)) + 2 * tooltipPaddingX);
    const int h = (int) std::ceil (font.getHeight()) + 2 * tooltipPaddingY;

    // Beside the mouse, on the side of the larger room, and never outside the parent.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

// Padding is applied only on the sides; centred justification places the single line vertically.
void AurelithLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto shape = juce::Rectangle<float> ((float) width, (float) height).reduced (0.5f);
    g.setColour (UiColours::popupBackground);
    g.fillRoundedRectangle (shape, tooltipCornerSize);
    g.setColour (UiColours::controlOutline);
    g.drawRoundedRectangle (shape, tooltipCornerSize, 1.0f);

    g.setColour (Palette::textLight);
    g.setFont (uiFont (tooltipFontSize, juce::Font::plain));
    g.drawFittedText (text, juce::Rectangle<int> (width, height).reduced (tooltipPaddingX, 0),
                      juce::Justification::centred, 1, 0.8f);
}
