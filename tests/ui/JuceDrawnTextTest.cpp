#include "EditorTestFixture.h"
#include "HeadlessWindow.h"
#include "SnapshotTesting.h"

#include "ui/editor/EditorLayout.h"
#include "ui/style/Fonts.h"
#include "ui/style/Palette.h"
#include "ui/text/UiText.h"
#include "ui/style/UiTypeface.h"

namespace
{
bool isUiTypeface (const juce::Font& font)
{
    return dynamic_cast<UiTypeface*> (font.getTypefacePtr().get()) != nullptr;
}

// On a window that counts as showing, so what the editor opens can take the keyboard focus.
void showIn (HeadlessWindow& window, AurelithEditor& editor)
{
    window.setSize (editor.getWidth(), editor.getHeight());
    window.addAndMakeVisible (editor);
    window.show();
}
} // namespace

// The fonts JUCE makes for its own texts (tooltips, menus, editors, the file chooser, alerts)
// ask for the default sans-serif face; while an editor is open they get the UI typeface, and
// the last editor to close gives JUCE its own default back.
TEST_F (EditorTest, JucesOwnFontsGetTheUiTypefaceWhileAnEditorIsOpen)
{
    const auto defaultFonts = []
    {
        return std::vector<juce::Font>{juce::Font(), juce::Font (13.0f), juce::Font (15.0f, juce::Font::bold),
                                       juce::TextEditor().getFont(), juce::Label().getFont()};
    };

    {
        auto first = openEditor();
        auto second = openEditor();
        for (const auto& font : defaultFonts())
            EXPECT_TRUE (isUiTypeface (font)) << font.toString();
        EXPECT_TRUE (defaultFonts()[2].getTypefacePtr()->getStyle().containsIgnoreCase ("Bold"));

        // A copy of a uiFont made bold afterwards is looked up by the face's name: still ours.
        EXPECT_TRUE (isUiTypeface (uiFont (15.0f, juce::Font::plain).boldened()));
        // Numbers stay in the monospaced face.
        EXPECT_FALSE (isUiTypeface (makeFont (15.0f)));

        first.reset();
        EXPECT_TRUE (isUiTypeface (juce::Font (13.0f))) << "the other editor is still open";
    }

    EXPECT_EQ (dynamic_cast<AurelithLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_FALSE (isUiTypeface (juce::Font (13.0f)));
}

// The remove button's tip, shown as the user would see it: a rounded box in the menu colours
// with the text in light ink, and around its corners the window, not black squares.
TEST_F (EditorTest, TheTooltipIsARoundedBoxOverTheWindowInBothLanguages)
{
    auto editor = openEditor();

    for (const int language : {UiLanguage::english, UiLanguage::thai})
    {
        SCOPED_TRACE (language);
        editor->setLanguage (language, false);
        auto& tip = editor->tooltipWindow;
        tip.setVisible (false);
        const auto without = snapshot::render (*editor);

        const auto anchor = editor->removeButton.getBounds().getCentre();
        tip.displayTip (editor->localPointToGlobal (anchor), editor->removeButton.getTooltip());
        ASSERT_TRUE (tip.isVisible());
        EXPECT_FALSE (tip.isOpaque());
        const auto image = snapshot::render (*editor);
        const auto box = tip.getBounds();
        ASSERT_TRUE (editor->getLocalBounds().contains (box));

        // The whole text fits: the box is as wide as the text in the UI font and its padding.
        EXPECT_GE (box.getWidth(),
                   (int) uiFont (15.0f, juce::Font::plain).getStringWidthFloat (tip.getTipFor (editor->removeButton)));

        for (const auto& corner :
             {box.getTopLeft(), box.getTopRight() - juce::Point<int> (1, 0),
              box.getBottomLeft() - juce::Point<int> (0, 1), box.getBottomRight() - juce::Point<int> (1, 1)})
            EXPECT_PIXEL (image, corner.x, corner.y, without.getPixelAt (corner.x, corner.y));

        EXPECT_PIXEL (image, box.getCentreX(), box.getY() + 2, UiColours::popupBackground);
        EXPECT_PIXEL (image, box.getX(), box.getCentreY(), UiColours::controlOutline);
        EXPECT_GT (snapshot::countPixelsLike (image, box.reduced (4), Palette::textLight, 40), 10)
            << "the text is drawn";
    }
}

// A value box being edited keeps the rounded box of the idle one in the whole window too.
TEST_F (EditorTest, AValueBoxBeingEditedShowsNoSquareCorners)
{
    auto editor = openEditor();
    HeadlessWindow window;
    showIn (window, *editor);
    auto* label = dynamic_cast<juce::Label*> (editor->gainSlider.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    const auto box = label->getBounds() + editor->gainSlider.getPosition();
    const auto idle = snapshot::render (*editor);

    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    const auto editing = snapshot::render (*editor);
    for (const auto& corner : {box.getTopLeft(), box.getBottomRight() - juce::Point<int> (1, 1)})
        EXPECT_PIXEL (editing, corner.x, corner.y, idle.getPixelAt (corner.x, corner.y));
    label->hideEditor (true);
}

// A host that forces the window below its minimum gets the minimum layout, clipped: the boxes
// of the control row keep their size and are drawn, not squeezed to nothing.
TEST_F (EditorTest, AWindowForcedBelowItsMinimumClipsTheMinimumLayout)
{
    auto editor = openEditor();
    editor->setSize (1000, 700);
    const auto minimum = EditorLayout::compute (EditorLayout::minWidth, EditorLayout::minHeight, 0, 0, 120);

    EXPECT_EQ (editor->modeBox.getWidth(), 140);
    EXPECT_EQ (editor->smoothingBox.getWidth(), 110);
    EXPECT_EQ (editor->freqSlider.getWidth(), minimum.freqSlider.getWidth());
    EXPECT_EQ (editor->spectrumView.getBounds(), minimum.pageView);

    const auto image = snapshot::render (*editor);
    ASSERT_EQ (image.getWidth(), 1000);
    const auto mode = editor->modeBox.getBounds();
    ASSERT_LT (mode.getRight(), 1000);
    EXPECT_PIXEL (image, mode.getX() + 20, mode.getY() + 4, UiColours::controlFill);
    EXPECT_GT (snapshot::countPixelsLike (image, mode.reduced (6), Palette::textLight, 8), 10) << "its text shows";
}

// Where the system has no file dialog, JUCE's own opens inside the window: centred, at its
// default size, in the window's look-and-feel, with the title in the window's language.
TEST_F (EditorTest, JucesOwnFileChooserOpensCentredInsideTheWindow)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own dialog opens here";

    auto editor = openEditor();
    HeadlessWindow window;
    showIn (window, *editor);
    editor->setLanguage (UiLanguage::thai, false);
    editor->openReferenceChooser();

    juce::FileChooserDialogBox* dialog = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (child))
            dialog = box;
    ASSERT_NE (dialog, nullptr);

    EXPECT_FALSE (dialog->isOnDesktop());
    EXPECT_EQ (dialog->getBounds().getCentre(), editor->getLocalBounds().getCentre());
    EXPECT_GE (dialog->getWidth(), 600);
    EXPECT_GE (dialog->getHeight(), 500);
    EXPECT_EQ (&dialog->getLookAndFeel(), &editor->lookAndFeel);
    EXPECT_EQ (dialog->getName(), getUiText (UiLanguage::thai)[TextId::chooserTitle]);

    editor->fileChooser.reset();
    for (auto* child : editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::FileChooserDialogBox*> (child), nullptr) << "closed with its chooser";
}
