/*
 * Checks the plug-in's look-and-feel by rendering JUCE controls that use it and probing single
 * pixels, fonts and child bounds. The fixture owns one look-and-feel, and adopt() attaches it to a
 * control and sizes it; SliderFixture adds one member slider that renderSlider reconfigures per
 * case. Colours are compared either exactly with EXPECT_PIXEL or within a tolerance with
 * snapshot::coloursMatch, often at full alpha with the alpha checked on its own, and whole rows of
 * controls are compared with stored reference images. Tests that need keyboard focus put their
 * controls in a HeadlessWindow and call show() before grabbing focus.
 */
#include "HeadlessWindow.h"
#include "SnapshotTesting.h"

#include "ui/style/AurelithLookAndFeel.h"
#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"

namespace lookAndFeelTest
{
namespace
{
using snapshot::render;

// The most opaque pixel of an image: the core of a text drawn alone, whose colour is the
// text colour undiluted by anti-aliasing.
juce::Colour mostOpaquePixel (const juce::Image& image)
{
    // Transparent black has alpha 0 and the test below is strict, so the first pixel of the
    // highest alpha in row order wins, and a fully transparent image returns transparent black.
    juce::Colour best = juce::Colours::transparentBlack;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() > best.getAlpha())
                best = c;
    return best;
}

// What drawButtonText alone lays down for a button, on a transparent image.
juce::Image buttonTextOnly (AurelithLookAndFeel& laf, juce::TextButton& button)
{
    // A transparent ARGB image keeps the button's fill out of the result, so only the text carries
    // alpha.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    // The two false arguments draw the text neither highlighted nor pressed.
    laf.drawButtonText (g, button, false, false);
    return image;
}

class LookAndFeelTest : public ::testing::Test
{
protected:
    // Controls are locals of the tests or later members, so all are gone before this is.
    AurelithLookAndFeel laf;

    // Templated so buttons, toggles, combo boxes, labels and sliders share one way of taking the
    // look-and-feel and a size.
    template <typename ComponentType> void adopt (ComponentType& component, int width, int height)
    {
        component.setLookAndFeel (&laf);
        component.setSize (width, height);
    }
};

// midY is 16, the middle row of a 32-pixel button, where corner rounding does not reach the
// outermost columns.
constexpr int buttonWidth = 160, buttonHeight = 32, midY = buttonHeight / 2;

TEST_F (LookAndFeelTest, ColourIdsOverrideTheMidnightScheme)
{
    // Each id must resolve to exactly this ARGB; the last entry checks an id the look-and-feel
    // does not set.
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        {juce::ResizableWindow::backgroundColourId, 0xff162f30},
        {juce::TextButton::buttonColourId, 0xff15181c},
        {juce::TextButton::buttonOnColourId, 0xff292419},
        {juce::TextButton::textColourOffId, 0xffeceef2},
        {juce::TextButton::textColourOnId, 0xffeca74f},
        {juce::ComboBox::backgroundColourId, 0xff15181c},
        {juce::ComboBox::outlineColourId, 0xff3b3f46},
        {juce::ComboBox::textColourId, 0xffeceef2},
        {juce::ComboBox::arrowColourId, 0xff9aa2ad},
        {juce::PopupMenu::backgroundColourId, 0xff12181d},
        {juce::PopupMenu::textColourId, 0xffeceef2},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff292419},
        {juce::PopupMenu::highlightedTextColourId, 0xffeca74f},
        {juce::Slider::thumbColourId, 0xffeca74f},
        {juce::Slider::trackColourId, 0xffeca74f},
        {juce::Slider::backgroundColourId, 0xff273238},
        {juce::Slider::textBoxTextColourId, 0xffeceef2},
        {juce::Slider::textBoxBackgroundColourId, 0xff15181c},
        {juce::Slider::textBoxOutlineColourId, 0xff3b3f46},
        {juce::Slider::textBoxHighlightColourId, 0x66eca74f},
        {juce::Label::textColourId, 0xffeceef2},
        {juce::TextEditor::backgroundColourId, 0xff15181c},
        {juce::TextEditor::textColourId, 0xffeceef2},
        {juce::TextEditor::highlightColourId, 0x66eca74f},
        {juce::CaretComponent::caretColourId, 0xffeca74f},
        {juce::ToggleButton::textColourId, 0xffeceef2},
        {juce::ToggleButton::tickColourId, 0xffeca74f},
        {juce::ToggleButton::tickDisabledColourId, 0xff9aa2ad},
        // Left to the Midnight scheme.
        {juce::PopupMenu::headerTextColourId, 0xff000000},
    };

    // The failure message prints the colour id in hexadecimal.
    for (const auto& c : cases)
        EXPECT_EQ (laf.findColour (c.id).getARGB(), c.argb) << "colour id 0x" << juce::String::toHexString (c.id);
}

TEST_F (LookAndFeelTest, ButtonColoursFollowPrimaryThenToggledThenOwnColour)
{
    // Six buttons, one for each step of the order in the test's name: primary, primary while
    // toggled, toggled with an accent, disabled, plain, and with its own colour.
    juce::TextButton primary ("Load Reference..."), primaryToggled ("Go"), toggled ("MIX"), disabledToggled ("REF"),
        plain ("Reset Analysis"), ownColour ("Own");
    for (auto* b : {&primary, &primaryToggled, &toggled, &disabledToggled, &plain, &ownColour})
    {
        adopt (*b, buttonWidth, buttonHeight);
    }

    primary.getProperties().set (AurelithLookAndFeel::primaryProperty, true);
    // Being primary outranks the toggle and the accent: this button is expected in the primary
    // colours although it is toggled with a cyan accent.
    primaryToggled.getProperties().set (AurelithLookAndFeel::primaryProperty, true);
    // The accent colour travels as its ARGB value in a 64-bit integer property.
    primaryToggled.getProperties().set (AurelithLookAndFeel::accentProperty, (juce::int64) Palette::mixCyan.getARGB());
    primaryToggled.setToggleState (true, juce::dontSendNotification);
    toggled.getProperties().set (AurelithLookAndFeel::accentProperty, (juce::int64) Palette::mixCyan.getARGB());
    toggled.setToggleState (true, juce::dontSendNotification);
    disabledToggled.getProperties().set (AurelithLookAndFeel::accentProperty,
                                         (juce::int64) Palette::refOrange.getARGB());
    disabledToggled.setToggleState (true, juce::dontSendNotification);
    // Disabled: the expected fill and outline have half their alpha and the text 0.45 of it.
    disabledToggled.setEnabled (false);
    // A button colour of its own replaces only the fill; the outline and text stay as for the
    // plain button.
    ownColour.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff204060));

    // A parent's button colour must not reach a button that sets none.
    juce::Component parent;
    parent.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    // The plain button sits under a parent with a red button colour and is still expected in
    // controlFill.
    parent.addAndMakeVisible (plain);

    // A toggled button's fill is its accent taken 78 % of the way toward black.
    const auto cyanFill = Palette::mixCyan.interpolatedWith (juce::Colours::black, 0.78f);
    const auto orangeFill = Palette::refOrange.interpolatedWith (juce::Colours::black, 0.78f);

    const struct
    {
        const char* name;
        juce::TextButton& button;
        juce::Colour fill, outline, text;
        // Alpha expected in column 0 is this share times the outline's own alpha: the plain
        // button's opaque outline gives about 0.5, within 0.06.
        float outlineCoverage; // share of the outermost pixel column the outline covers
    } cases[] = {
        {"primary", primary, Palette::accentOrange, Palette::accentOrange, UiColours::darkInk, 0.5f},
        {"primary toggled", primaryToggled, Palette::accentOrange, Palette::accentOrange, UiColours::darkInk, 0.8f},
        {"toggled", toggled, cyanFill, Palette::mixCyan, Palette::mixCyan, 0.8f},
        {"disabled toggled", disabledToggled, orangeFill.withMultipliedAlpha (0.5f),
         Palette::refOrange.withMultipliedAlpha (0.5f), Palette::refOrange.withMultipliedAlpha (0.45f), 0.8f},
        {"plain", plain, UiColours::controlFill, UiColours::controlOutline, Palette::textLight, 0.5f},
        {"own colour", ownColour, juce::Colour (0xff204060), UiColours::controlOutline, Palette::textLight, 0.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = render (c.button);
        // x = 5 lies inside the outline, so only the fill is seen there.
        EXPECT_PIXEL (image, 5, midY, c.fill);

        // The colour is compared at full alpha and the coverage on its own, since anti-aliasing in
        // the outermost column only thins the outline.
        const auto edge = image.getPixelAt (0, midY);
        EXPECT_TRUE (snapshot::coloursMatch (edge.withAlpha (1.0f), c.outline.withAlpha (1.0f), 3))
            << edge.toDisplayString (true);
        EXPECT_NEAR (edge.getFloatAlpha(), c.outlineCoverage * c.outline.getFloatAlpha(), 0.06f);

        // The text is drawn alone, so its most opaque pixel is the text colour without the fill
        // mixed in.
        const auto text = mostOpaquePixel (buttonTextOnly (laf, c.button));
        EXPECT_TRUE (snapshot::coloursMatch (text.withAlpha (1.0f), c.text.withAlpha (1.0f), 4))
            << text.toDisplayString (true);
        // Alpha checked apart from the colour: the disabled toggled button expects 0.45 of the
        // orange's alpha.
        EXPECT_NEAR (text.getFloatAlpha(), c.text.getFloatAlpha(), 0.04f);
    }
}

TEST_F (LookAndFeelTest, ConnectedEdgesSquareTheirCorners)
{
    // right is 158 and bottom 30: the pixels one in from each edge, covered by a square corner and
    // left empty by a rounded one.
    const int right = buttonWidth - 2, bottom = buttonHeight - 2;
    const struct
    {
        const char* name;
        int flags;
        bool topLeft, topRight, bottomLeft, bottomRight; // square?
    } cases[] = {
        {"alone", 0, false, false, false, false},
        {"middle", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true, true, true, true},
        {"left end", juce::Button::ConnectedOnRight, false, true, false, true},
        {"right end", juce::Button::ConnectedOnLeft, true, false, true, false},
        {"top of a column", juce::Button::ConnectedOnBottom, false, false, true, true},
        {"bottom of a column", juce::Button::ConnectedOnTop, true, true, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        adopt (button, buttonWidth, buttonHeight);
        button.setConnectedEdges (c.flags);
        const auto image = render (button);

        // The corner pixel of the shape is covered when square, empty when rounded.
        const auto isSquare = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
        // Alpha above 200 counts as covered; rounded corners leave these pixels nearly empty.
        EXPECT_EQ (isSquare (1, 1), c.topLeft);
        EXPECT_EQ (isSquare (right, 1), c.topRight);
        EXPECT_EQ (isSquare (1, bottom), c.bottomLeft);
        EXPECT_EQ (isSquare (right, bottom), c.bottomRight);
    }
}

TEST_F (LookAndFeelTest, ButtonsMatchTheirReferenceImages)
{
    struct Row : juce::Component
    {
        // Primary and off are 150 wide, the others 64; mix is connected on its right and ref on
        // its left, and they sit with no gap between them.
        juce::TextButton primary{"Load Reference..."}, mix{"MIX"}, ref{"REF"}, off{"Reset Analysis"}, disabled{"EQ"};
        Row()
        {
            primary.getProperties().set (AurelithLookAndFeel::primaryProperty, true);
            mix.setConnectedEdges (juce::Button::ConnectedOnRight);
            ref.setConnectedEdges (juce::Button::ConnectedOnLeft);
            mix.getProperties().set (AurelithLookAndFeel::accentProperty, (juce::int64) Palette::mixCyan.getARGB());
            ref.getProperties().set (AurelithLookAndFeel::accentProperty, (juce::int64) Palette::refOrange.getARGB());
            mix.setToggleState (true, juce::dontSendNotification);
            disabled.getProperties().set (AurelithLookAndFeel::accentProperty,
                                          (juce::int64) Palette::eqGreen.getARGB());
            disabled.setToggleState (true, juce::dontSendNotification);
            disabled.setEnabled (false);
            int x = 8;
            for (auto* b : {&primary, &mix, &ref, &off, &disabled})
            {
                addAndMakeVisible (b);
                const int w = b == &primary || b == &off ? 150 : 64;
                b->setBounds (x, 8, w, 32);
                // From x = 8: primary ends at 158, mix starts at 166 and ref at 230 right after
                // it, off at 302, disabled at 460, so the row is 532 x 48.
                x += w + (b == &mix ? 0 : 8);
            }
            setSize (x, 48);
        }
        // Filling with the window's colour makes the anti-aliased edges blend as they do in the
        // editor.
        void paint (juce::Graphics& g) override { g.fillAll (UiColours::windowBackground); }
    } row;

    // The buttons set no look-and-feel of their own, so they take the row's.
    row.setLookAndFeel (&laf);
    EXPECT_TRUE (snapshot::matchesReferenceImage (render (row), "buttons"));
    row.setLookAndFeel (nullptr);
}

// At height 16 the box spans x 5 to 20, so (13, 1) is its top middle, (5, 8) and (20, 8) its side
// columns, and x = 4 and 21 just outside it.
TEST_F (LookAndFeelTest, TickBoxIsSixteenSquareInItsAreaWithTheDarkTick)
{
    // The toggle's tick area is 22 wide at x = 2; at height 16 the box is 16 x 16 at x = 5.
    const struct
    {
        const char* name;
        bool ticked, enabled;
        juce::Colour box;
    } cases[] = {
        {"ticked", true, true, Palette::accentOrange},
        {"unticked", false, true, juce::Colours::white},
        {"disabled ticked", true, false, Palette::textDim},
        {"disabled unticked", false, false, Palette::textDim},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton toggle ("On");
        adopt (toggle, 80, 16);
        toggle.setToggleState (c.ticked, juce::dontSendNotification);
        toggle.setEnabled (c.enabled);
        const auto image = render (toggle);

        EXPECT_PIXEL (image, 13, 1, c.box);
        EXPECT_PIXEL (image, 5, 8, c.box);
        EXPECT_PIXEL (image, 20, 8, c.box);
        EXPECT_EQ (image.getPixelAt (4, 8).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (21, 8).getAlpha(), 0);

        // A point on the tick's first stroke.
        const auto onTick = image.getPixelAt (10, 9);
        // A ticked box shows the dark tick at this point; an unticked one shows the box colour
        // there.
        if (c.ticked)
            EXPECT_PIXEL (image, 10, 9, UiColours::darkInk);
        else
            EXPECT_PIXEL (image, 10, 9, c.box);
        (void) onTick;
    }
}

TEST_F (LookAndFeelTest, TickBoxUsesTheTogglesOwnTickColourOnly)
{
    juce::Component parent;
    // The parent's red tick colour must not reach inherits, which keeps the accent orange; own
    // shows its own green.
    parent.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
    juce::ToggleButton inherits ("On"), own ("On");
    own.setColour (juce::ToggleButton::tickColourId, Palette::eqGreen);
    for (auto* t : {&inherits, &own})
    {
        adopt (*t, 80, 16);
        t->setToggleState (true, juce::dontSendNotification);
        parent.addAndMakeVisible (t);
    }
    EXPECT_PIXEL (render (inherits), 13, 1, Palette::accentOrange);
    // (13, 1) is the box's top middle, outside the tick.
    EXPECT_PIXEL (render (own), 13, 1, Palette::eqGreen);
}

TEST_F (LookAndFeelTest, TogglesMatchTheirReferenceImage)
{
    struct Column : juce::Component
    {
        juce::ToggleButton ticked{"Auto Gain Match"}, unticked{"On"}, disabledTicked{"On"}, disabledUnticked{"On"};
        Column()
        {
            ticked.setToggleState (true, juce::dontSendNotification);
            disabledTicked.setToggleState (true, juce::dontSendNotification);
            disabledTicked.setEnabled (false);
            disabledUnticked.setEnabled (false);
            int y = 6;
            for (auto* t : {&ticked, &unticked, &disabledTicked, &disabledUnticked})
            {
                addAndMakeVisible (t);
                t->setBounds (6, y, 180, 24);
                // Four toggles from y = 6 in steps of 28 make the column 192 x 118.
                y += 28;
            }
            setSize (192, y);
        }
        void paint (juce::Graphics& g) override { g.fillAll (UiColours::windowBackground); }
    } column;

    column.setLookAndFeel (&laf);
    EXPECT_TRUE (snapshot::matchesReferenceImage (render (column), "toggles"));
    column.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ComboBoxIsOutlinedGreyWithoutFocus)
{
    juce::ComboBox box;
    adopt (box, 200, 30);
    box.addItem ("Average", 1);
    box.addItem ("Live", 2);
    box.setSelectedId (1, juce::dontSendNotification);
    const auto image = render (box);

    // The box is rendered on a transparent image, so the expected middle pixel is the fill as laid
    // over transparent black.
    EXPECT_PIXEL (image, 100, 15, UiColours::controlFill.overlaidWith (juce::Colours::transparentBlack));
    const auto edge = image.getPixelAt (0, 15);
    EXPECT_TRUE (snapshot::coloursMatch (edge.withAlpha (1.0f), UiColours::controlOutline, 3))
        << edge.toDisplayString (true);
    // The chevron's middle point.
    EXPECT_PIXEL (image, 180, 17, Palette::textDim);

    // The text label sits at (12, 1) and spans the box less 36 px.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label is inset 12 from the left and 1 from top and bottom: 200 - 36 = 164 wide and 30 -
    // 2 = 28 high.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (12, 1, 164, 28));
    // The combo box font height 16 scaled by 0.9, as for the other control fonts.
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 16.0f * 0.9f);
}

TEST_F (LookAndFeelTest, ComboBoxIsOutlinedOrangeWhileItOrItsEditorHasFocus)
{
    HeadlessWindow window;
    window.setSize (240, 100);
    juce::ComboBox box, other;
    for (auto* b : {&box, &other})
    {
        adopt (*b, 200, 30);
        b->addItem ("Average", 1);
        b->setSelectedId (1, juce::dontSendNotification);
        window.addAndMakeVisible (b);
    }
    other.setTopLeftPosition (0, 50);
    // Shown before any focus is grabbed, since focus goes only to components on a focused window.
    window.show();

    // Reads column 0 at the box's middle row at full alpha, so anti-aliasing does not affect the
    // colour comparison.
    const auto outlineOf = [&] { return snapshot::render (box).getPixelAt (0, 15).withAlpha (1.0f); };
    ASSERT_TRUE (snapshot::coloursMatch (outlineOf(), UiColours::controlOutline, 3));

    box.grabKeyboardFocus();
    ASSERT_TRUE (box.hasKeyboardFocus (false));
    EXPECT_TRUE (snapshot::coloursMatch (outlineOf(), Palette::accentOrange, 3)) << "focused";

    other.grabKeyboardFocus();
    EXPECT_TRUE (snapshot::coloursMatch (outlineOf(), UiColours::controlOutline, 3)) << "focus elsewhere";

    // Editing the text moves the focus into the combo box's own text editor: still focused.
    box.setEditableText (true);
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    label->showEditor();
    ASSERT_NE (label->getCurrentTextEditor(), nullptr);
    ASSERT_TRUE (label->getCurrentTextEditor()->hasKeyboardFocus (false));
    // Focus is now in the label's text editor, not the box itself; the outline must still count
    // the box as focused.
    EXPECT_FALSE (box.hasKeyboardFocus (false));
    EXPECT_TRUE (snapshot::coloursMatch (outlineOf(), Palette::accentOrange, 3)) << "editor focused";

    // Ends the edit and moves focus back to other, leaving the window with no open editor.
    label->hideEditor (true);
    other.grabKeyboardFocus();
}

TEST_F (LookAndFeelTest, ComboBoxesMatchTheirReferenceImage)
{
    HeadlessWindow window;
    juce::ComboBox focused, unfocused;
    for (auto* b : {&focused, &unfocused})
    {
        b->addItem ("Tilt 4.5 dB/oct", 1);
        b->setSelectedId (1, juce::dontSendNotification);
        window.addAndMakeVisible (b);
    }
    focused.setBounds (8, 8, 200, 30);
    unfocused.setBounds (8, 46, 200, 30);
    window.setSize (216, 84);
    // Both boxes take the look-and-feel from the window, as they set none.
    window.setLookAndFeel (&laf);
    window.show();
    // Focus is grabbed after show(); before it the window cannot give focus.
    focused.grabKeyboardFocus();

    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (UiColours::windowBackground);
        // The window is painted onto the background fill, with its children included.
        window.paintEntireComponent (g, false);
    }
    EXPECT_TRUE (snapshot::matchesReferenceImage (image, "combo-boxes"));
    window.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, ControlFontsComeFromTheUiFont)
{
    juce::TextButton button ("x");
    juce::ComboBox box;
    const struct
    {
        const char* name;
        juce::Font font;
        float height;
        bool bold;
    } cases[] = {
        {"text button (measuring)", laf.getTextButtonFont (button, 12), 15.0f * 0.9f, true},
        {"text button (tall)", laf.getTextButtonFont (button, 60), 15.0f * 0.9f, true},
        {"popup menu", laf.getPopupMenuFont(), 16.0f * 0.9f, false},
        {"combo box", laf.getComboBoxFont (box), 16.0f * 0.9f, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.name;
        EXPECT_EQ (c.font.isBold(), c.bold) << c.name;
        // The exact shared UI typeface of that weight is expected, not merely one with the same
        // name.
        EXPECT_EQ (c.font.getTypefacePtr(), getUiTypeface (c.bold)) << c.name;
    }
}

TEST_F (LookAndFeelTest, LabelsOutsideSlidersUseTheUiFontAndTheirOwnColour)
{
    juce::Label label ("type", "Bell");
    adopt (label, 80, 24);
    // The label's own 30-point bold font is ignored: getLabelFont gives 15 x 0.9, plain.
    label.setFont (juce::Font (30.0f, juce::Font::bold));
    EXPECT_FLOAT_EQ (laf.getLabelFont (label).getHeight(), 15.0f * 0.9f);
    EXPECT_FALSE (laf.getLabelFont (label).isBold());

    label.setColour (juce::Label::textColourId, Palette::mixCyan);
    label.setJustificationType (juce::Justification::centredRight);
    // Right-justified text in the label's own colour; its most opaque pixel is the text core.
    EXPECT_TRUE (snapshot::coloursMatch (mostOpaquePixel (render (label)), Palette::mixCyan, 4));
}

struct SliderCase
{
    const char* name;
    double minimum, maximum, value;
    bool enabled;
};

class SliderFixture : public LookAndFeelTest
{
protected:
    // The text box takes the rightmost 64 of 240 pixels; the track is drawn left of it.
    static constexpr int width = 240, height = 28, textBoxWidth = 64;

    juce::Slider slider{juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight};

    juce::Image renderSlider (const SliderCase& c)
    {
        adopt (slider, width, height);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, textBoxWidth, height);
        // The range is set before the value so the value is not clamped to the slider's previous
        // range.
        slider.setRange (c.minimum, c.maximum);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setEnabled (c.enabled);
        return render (slider);
    }

    // Matches the TextBoxRight layout: x 176 to 239, full height.
    juce::Rectangle<int> textBoxBounds() const { return {width - textBoxWidth, 0, textBoxWidth, height}; }
};

TEST_F (SliderFixture, BipolarRangesFillFromZero)
{
    // cy is 14, the row through the middle of the track.
    const float cy = height / 2.0f;
    const struct
    {
        SliderCase slider;
        bool fillsLeftOfZero, fillsRightOfZero;
    } cases[] = {
        {{"+6 of -18..18", -18.0, 18.0, 6.0, true}, false, true},
        {{"-6 of -18..18", -18.0, 18.0, -6.0, true}, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slider.name);
        const auto image = renderSlider (c.slider);
        // Pixel x of the value 0 on this slider, found through the slider so the test follows its
        // layout.
        const int zero = juce::roundToInt (slider.getPositionOfValue (0.0));
        const int thumb = juce::roundToInt (slider.getPositionOfValue (c.slider.value));
        const auto bar = Palette::accentOrange.withAlpha (0.75f);
        const auto track = UiColours::sliderTrack;

        // Probe between the zero point and the thumb's edge, and the same distance beyond zero.
        const int inside = (zero + thumb) / 2;
        // Mirrors inside across zero: zero at 100 and thumb at 140 give inside 120 and mirrored
        // 80.
        const int mirrored = zero - (inside - zero);
        // The bar is the accent at 75 % alpha over the track; the mirrored side shows bare track.
        EXPECT_PIXEL (image, inside, (int) cy, track.overlaidWith (bar));
        EXPECT_PIXEL (image, mirrored, (int) cy, track);
        // Which side of zero the probe lies on shows which way the case fills.
        EXPECT_EQ (c.fillsRightOfZero, inside > zero);
        EXPECT_EQ (c.fillsLeftOfZero, inside < zero);

        // The thumb: its colour at the centre, the dark ring at its edge.
        EXPECT_PIXEL (image, thumb, (int) cy, Palette::accentOrange);
        // Eight pixels above the centre is the thumb's dark ring, and nine above lies outside the
        // thumb.
        EXPECT_PIXEL (image, thumb, (int) cy - 8, UiColours::thumbRing);
        // Above the track and the thumb nothing is drawn.
        EXPECT_EQ (image.getPixelAt (inside, (int) cy - 9).getAlpha(), 0);
    }
}

TEST_F (SliderFixture, UnipolarRangesFillFromTheLeftEnd)
{
    const auto image = renderSlider ({"5000 of 20..20000", 20.0, 20000.0, 5000.0, true});
    const int left = juce::roundToInt (slider.getPositionOfValue (20.0));
    const int thumb = juce::roundToInt (slider.getPositionOfValue (5000.0));
    // Guards the probe below: left + 2 must fall within the fill and not under the thumb.
    ASSERT_GT (thumb - left, 8);
    EXPECT_PIXEL (image, left + 2, height / 2,
                  UiColours::sliderTrack.overlaidWith (Palette::accentOrange.withAlpha (0.75f)));
    // Twenty pixels past the thumb the track is unfilled.
    EXPECT_PIXEL (image, thumb + 20, height / 2, UiColours::sliderTrack);
}

TEST_F (SliderFixture, DisabledSliderDimsTheBarAndTheThumb)
{
    const auto image = renderSlider ({"disabled", -18.0, 18.0, 6.0, false});
    const int zero = juce::roundToInt (slider.getPositionOfValue (0.0));
    const int thumb = juce::roundToInt (slider.getPositionOfValue (6.0));
    // Disabled, the bar drops to 30 % alpha and the thumb turns to the dim text colour.
    EXPECT_PIXEL (image, (zero + thumb) / 2, height / 2,
                  UiColours::sliderTrack.overlaidWith (Palette::accentOrange.withAlpha (0.3f)));
    EXPECT_PIXEL (image, thumb, height / 2, Palette::textDim);
}

TEST_F (SliderFixture, TextBoxIsARoundedBoxInTheMonospacedFace)
{
    const auto image = renderSlider ({"text box", -18.0, 18.0, 6.0, true});
    const auto box = textBoxBounds();

    auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The value text uses the default monospaced face at 15, not the 0.9-scaled UI font.
    EXPECT_EQ (label->getFont().getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 15.0f);
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));

    // Fill inside, grey outline on the half-pixel inset, rounded corners left empty.
    EXPECT_PIXEL (image, box.getCentreX(), box.getY() + 3, UiColours::controlFill);
    const auto edge = image.getPixelAt (box.getX(), box.getCentreY());
    EXPECT_TRUE (snapshot::coloursMatch (edge, UiColours::controlOutline, 3)) << edge.toDisplayString (true);
    // The box's top-left pixel stays empty because its corners are rounded.
    EXPECT_EQ (image.getPixelAt (box.getX(), box.getY()).getAlpha(), 0);
}

TEST_F (SliderFixture, TextBoxBeingEditedKeepsItsRoundedBox)
{
    HeadlessWindow window;
    window.setSize (width, height);
    // The slider is configured before it joins the window; the returned image is not needed.
    renderSlider ({"editing", -18.0, 18.0, 6.0, true});
    window.addAndMakeVisible (slider);
    window.show();

    auto* label = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // Corner (0, 0) of the idle label is empty, as its box is rounded.
    EXPECT_EQ (snapshot::render (*label).getPixelAt (0, 0).getAlpha(), 0) << "rounded box while idle";

    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    // The editor sits in the same rounded box: no square fill or outline shows at the corners,
    // and the box is filled and outlined as while idle.
    const auto editing = snapshot::render (*label);
    for (const auto& corner : {juce::Point<int> (0, 0),
                               {label->getWidth() - 1, 0},
                               {0, label->getHeight() - 1},
                               {label->getWidth() - 1, label->getHeight() - 1}})
        EXPECT_EQ (editing.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
    // Two pixels down at the middle is inside the outline, so the fill shows there as while idle.
    EXPECT_PIXEL (editing, label->getWidth() / 2, 2, UiColours::controlFill);
    const auto edge = editing.getPixelAt (0, label->getHeight() / 2);
    EXPECT_TRUE (snapshot::coloursMatch (edge, UiColours::controlOutline, 3)) << edge.toDisplayString (true);
    label->hideEditor (true);
}

TEST_F (SliderFixture, SlidersMatchTheirReferenceImages)
{
    // The value text depends on the machine's monospaced face, so its area is left to the probes.
    snapshot::ImageTolerance tolerance;
    // Reduced by 4 so the box's outline and corners are still compared and only the text inside is
    // skipped.
    tolerance.ignoredAreas.push_back (textBoxBounds().reduced (4));

    for (const auto& c : {SliderCase{"slider-bipolar", -18.0, 18.0, 6.0, true},
                          SliderCase{"slider-bipolar-negative", -18.0, 18.0, -6.0, true},
                          SliderCase{"slider-unipolar", 20.0, 20000.0, 5000.0, true}})
    {
        SCOPED_TRACE (c.name);
        // The case's name doubles as the reference image's name.
        EXPECT_TRUE (snapshot::matchesReferenceImage (renderSlider (c), c.name, tolerance));
    }
}
} // namespace
} // namespace lookAndFeelTest
