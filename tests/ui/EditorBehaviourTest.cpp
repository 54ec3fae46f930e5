/*
 * Drives an opened editor directly, by calling selectBand, setLanguage, setPage, the buttons'
 * onClick handlers and timerCallback, and checks both the widgets and what reaches the processor's
 * parameters, its state and the settings file. A scoped listener records every gesture and value
 * change the processor reports, by parameter ID, so tests can check their order or that there were
 * none. Helpers read parameters in plain units, write them through their normalised range, and
 * rewrite a saved state's language attribute. Processor-side changes reach the editor's read-outs
 * only on a later timerCallback, so tests tick before they check.
 */
#include "EditorTestFixture.h"
#include "common/ProcessorTestAccess.h"
#include "common/RepaintRecorder.h"

#include "processor/ParameterLayout.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/EditorModel.h"
#include "ui/style/Palette.h"
#include "ui/text/SettingsFile.h"
#include "ui/text/UiText.h"

#include <chrono>
#include <thread>

namespace
{
// Every gesture and change the processor reports to its host, by parameter ID, in order.
struct HostRecorder : juce::AudioProcessorListener
{
    // Registers in the constructor and unregisters in the destructor, so a recorder made inside a
    // loop body sees only that iteration's events; the processor must outlive it.
    explicit HostRecorder (AurelithProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    // Maps the listener's parameter index to its paramID; a parameter that is not an
    // AudioProcessorParameterWithID is recorded as an empty string.
    juce::String idOf (int index) const
    {
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        return parameter != nullptr ? parameter->paramID : juce::String();
    }

    // One entry per reported value change, so an empty list proves nothing called
    // setValueNotifyingHost while the recorder was alive.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changes.add (idOf (index));
    }
    // Whole-processor change notifications carry no parameter index and are not recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        begun.add (idOf (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ended.add (idOf (index));
    }

    AurelithProcessor& processor;
    // Kept as three lists so that begin/end pairing and the order of each can be compared; an ID
    // appears once per event, and duplicates are kept.
    juce::StringArray begun, ended, changes;
};

float rawValue (AurelithProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Converts the plain value into 0..1 through the parameter's own range before setting it, and
// notifies the host as automation would.
void setPlain (AurelithProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Serialises the processor's current state, edits only the "language" attribute of its XML and
// re-encodes it; nullptr removes the attribute to model a project saved without a language.
juce::MemoryBlock stateWithLanguage (AurelithProcessor& processor, const char* language)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (language == nullptr)
        xml->removeAttribute ("language");
    else
        xml->setAttribute ("language", language);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}
} // namespace

// The editor opens on band 2, whose defaults are 600 Hz, Q 1 and 0 dB, as the sliders'
// double-click values show.
TEST_F (EditorTest, SelectBandClampsAndAttachesTheRowToThatBandsParameters)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->selectedBand, 2);
    EXPECT_DOUBLE_EQ (editor->freqSlider.getDoubleClickReturnValue(), 600.0);
    EXPECT_DOUBLE_EQ (editor->qSlider.getDoubleClickReturnValue(), 1.0);
    EXPECT_DOUBLE_EQ (editor->gainSlider.getDoubleClickReturnValue(), 0.0);

    // Out-of-range requests clamp (9 to 6, -3 to 0), and the parameter number is not always band +
    // 1: band 5 uses the "b7" parameters and band 6 uses "b6".
    const struct
    {
        int requested, selected, parameterNumber;
        const char* type;
    } cases[] = {{9, 6, 6, "High Shelf"}, {5, 5, 7, "Bell"}, {-3, 0, 1, "Low Shelf"}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        // A new recorder for each case, so the check below covers only this selection and not the
        // slider moves of the previous case.
        HostRecorder host (*processor);
        editor->selectBand (c.requested);
        EXPECT_TRUE (host.changes.isEmpty()) << "selecting changes no parameter";
        EXPECT_EQ (editor->selectedBand, c.selected);
        EXPECT_EQ (editor->spectrumView.selectedIndex, c.selected);
        EXPECT_EQ (editor->bandTypeLabel.getText(), c.type);
        for (int i = 0; i < numEqBands; ++i)
            EXPECT_EQ (editor->bandButtons[(size_t) i].getToggleState(), i == c.selected);

        // Moving the row's sliders after the selection must write the selected band's parameters,
        // which proves the attachments were moved to the new band.
        const juce::String prefix = "b" + juce::String (c.parameterNumber);
        editor->gainSlider.setValue (4.5, juce::sendNotificationSync);
        editor->freqSlider.setValue (1234.5, juce::sendNotificationSync);
        editor->bandOnToggle.setToggleState (false, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (rawValue (*processor, prefix + "Gain"), 4.5f);
        EXPECT_NEAR (rawValue (*processor, prefix + "Freq"), 1234.5f, 0.05f);
        EXPECT_EQ (rawValue (*processor, prefix + "On"), 0.0f);
        // The Q slider's double-click value follows the selected band's default, not band 2's.
        EXPECT_DOUBLE_EQ (editor->qSlider.getDoubleClickReturnValue(), (double) eqBandDefaults[c.selected].q);
    }
}

// The state's language wins when it holds 0 or 1; when the state has none, the settings file
// decides; an unknown value such as 7 gives 0 even though the settings file says 1; with neither,
// the editor opens in language 0.
TEST_F (EditorTest, TheProjectsLanguageWinsOverTheSettingsFile)
{
    const struct
    {
        const char* name;
        const char* stateLanguage; // nullptr: the state has none
        int settingsLanguage;      // -1: no settings file
        int expected;
    } cases[] = {
        {"state Thai, settings English", "1", 0, 1},
        {"no state, settings Thai", nullptr, 1, 1},
        {"state 7", "7", 1, 0},
        {"no state, no settings file", nullptr, -1, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Deleted for every case so that a settings file written for an earlier case cannot decide
        // this one.
        settingsFile().deleteFile();
        if (c.settingsLanguage >= 0)
        {
            ASSERT_TRUE (SettingsFile::writeLanguage (c.settingsLanguage));
        }
        // Captured before the editor opens, so the last check can prove that opening leaves the
        // file byte for byte as it was.
        const auto settingsBefore = settingsFile().loadFileAsString();

        // A separate processor supplies a default state, which is then edited and loaded into the
        // fixture's processor that the editor opens on.
        AurelithProcessor fresh;
        const auto state = stateWithLanguage (fresh, c.stateLanguage);
        processor->setStateInformation (state.getData(), (int) state.getSize());

        auto editor = openEditor();
        EXPECT_EQ (editor->language, c.expected);
        EXPECT_EQ (editor->thaiButton.getToggleState(), c.expected == 1);
        EXPECT_EQ (editor->loadButton.getButtonText(), getUiText (c.expected)[TextId::loadReference]);
        // Opening writes the resolved language back into the processor, so a state saved
        // afterwards carries it even when the loaded one did not.
        EXPECT_EQ (processor->uiLanguage.load(), c.expected) << "the state now holds the language";
        EXPECT_EQ (settingsFile().existsAsFile(), c.settingsLanguage >= 0);
        EXPECT_EQ (settingsFile().loadFileAsString(), settingsBefore) << "opening never writes the settings file";
    }
}

// Page tabs only change the processor's state; the Thai button also writes the settings file at
// once, and that file is what a later project without its own language falls back to.
TEST_F (EditorTest, OnlyTheLanguageButtonsWriteTheSettingsFile)
{
    {
        auto editor = openEditor();
        editor->dynamicsTab.onClick(); // the click as the button delivers it
        editor->spectrumTab.onClick(); // the click as the button delivers it
        EXPECT_FALSE (settingsFile().existsAsFile()) << "switching pages writes only the state";

        editor->thaiButton.onClick(); // the click as the button delivers it
        EXPECT_EQ (SettingsFile::readLanguage(), 1) << "written at once";
        EXPECT_EQ (processor->uiLanguage.load(), 1);
    }

    // A project without its own language opens in the one last chosen.
    processor = std::make_unique<AurelithProcessor>();
    // openEditor opens on the replaced processor, whose state has no language, so the 1 here can
    // only come from the settings file.
    EXPECT_EQ (openEditor()->language, 1);
}

// Plain mode 1.0 selects item ID 2 and plain tilt 2.0 selects item ID 3, so item IDs are the plain
// value + 1 and must survive the boxes being refilled with Thai texts.
TEST_F (EditorTest, SwitchingTheLanguageKeepsTheBoxesSelectionAndChangesNoParameter)
{
    setPlain (*processor, ParameterIds::mode, 1.0f);
    setPlain (*processor, ParameterIds::tilt, 2.0f);
    auto editor = openEditor();
    HostRecorder host (*processor);

    editor->setLanguage (1, false);

    EXPECT_EQ (editor->modeBox.getSelectedId(), 2);
    EXPECT_EQ (editor->modeBox.getText(), getUiText (1)[TextId::modeLive]);
    EXPECT_EQ (editor->tiltBox.getSelectedId(), 3);
    EXPECT_EQ (editor->tiltBox.getText(), getUiText (1)[TextId::tilt45]);
    EXPECT_EQ (editor->removeButton.getTooltip(), getUiText (1)[TextId::removeReference]);
    // 112 px is the Thai trim label width that EditorLayout gives on the spectrum page; the
    // language switch relays the editor out as well as renaming it.
    EXPECT_EQ (editor->trimLabel.getBounds().getWidth(), 112);
    EXPECT_TRUE (host.changes.isEmpty());
}

// Band button 6 and the spectrum view stand in for all the band and spectrum widgets; on the
// dynamics page the layout gives no room at all to the EQ row.
TEST_F (EditorTest, TheDynamicsPageHidesTheSpectrumControlsAndBackRestoresThem)
{
    auto editor = openEditor();
    const juce::Component* spectrumControls[] = {&editor->modeBox,        &editor->smoothingBox, &editor->tiltBox,
                                                 &editor->eqButton,       &editor->freqSlider,   &editor->flatEqButton,
                                                 &editor->bandButtons[6], &editor->spectrumView};

    editor->setPage (1);
    EXPECT_EQ (processor->uiPage.load(), 1);
    EXPECT_TRUE (editor->dynamicsView.isVisible());
    for (auto* c : spectrumControls)
        EXPECT_FALSE (c->isVisible());
    EXPECT_TRUE (editor->eqRowArea.isEmpty());

    editor->setPage (0);
    for (auto* c : spectrumControls)
        EXPECT_TRUE (c->isVisible());
    EXPECT_FALSE (editor->dynamicsView.isVisible());
    // After returning to the spectrum page, the flat EQ button is back at its opening-size bounds,
    // so the layout was recomputed for the page rather than only made visible again.
    EXPECT_EQ (editor->flatEqButton.getBounds(), juce::Rectangle<int> (1180, 734, 92, 36));
}

// Fixes the opening size of 1300 x 880 and the limits the constrainer enforces, a minimum width of
// 1260 and a maximum height of 1500.
TEST_F (EditorTest, TheWindowOpensResizableAtItsSizeWithATooltipWindow)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 1300);
    EXPECT_EQ (editor->getHeight(), 880);
    EXPECT_TRUE (editor->isResizable());
    ASSERT_NE (editor->getConstrainer(), nullptr);
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), 1260);
    EXPECT_EQ (editor->getConstrainer()->getMaximumHeight(), 1500);
    EXPECT_TRUE (editor->isTimerRunning());

    // Counts direct children only; exactly one TooltipWindow must be owned by the editor itself.
    int tooltipWindows = 0;
    for (auto* child : editor->getChildren())
        tooltipWindows += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (tooltipWindows, 1) << "without one no tooltip ever shows";
    EXPECT_EQ (editor->removeButton.getTooltip(), "Remove reference");
}

TEST_F (EditorTest, DropsLoadTheFirstReferenceFileAndHoverShowsTheHint)
{
    auto editor = openEditor();
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName(); };

    // A drag is accepted if any one file has an audio extension, compared without regard to case;
    // a file named just "wav" has no extension and does not count.
    EXPECT_FALSE (editor->isInterestedInFileDrag ({path ("cover.png")}));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({path ("notes.txt"), path ("wav")}));
    EXPECT_TRUE (editor->isInterestedInFileDrag ({path ("notes.txt"), path ("Mix.WAV")}));

    editor->fileDragEnter ({path ("Mix.WAV")}, 10, 10);
    EXPECT_TRUE (editor->dragHover);
    // The hint in the spectrum view changes only on the next tick, not in the drag callbacks
    // themselves.
    editor->timerCallback();
    EXPECT_EQ (editor->spectrumView.message, getUiText (0)[TextId::dropHint]);
    editor->fileDragExit ({path ("Mix.WAV")});
    EXPECT_FALSE (editor->dragHover);
    editor->timerCallback();
    EXPECT_EQ (editor->spectrumView.message, getUiText (0)[TextId::loadHint]);

    // None of them exists: the loader names the one it was given in its status.
    editor->fileDragEnter ({path ("Mix.WAV")}, 10, 10);
    // Of the three dropped files, the first with an audio extension is loaded, even though a text
    // file comes before it in the list.
    editor->filesDropped ({path ("notes.txt"), path ("Mix.WAV"), path ("ref.mp3")}, 10, 10);
    EXPECT_FALSE (editor->dragHover);
    const auto status = processor->getStatus();
    EXPECT_EQ (status.code, "notFound");
    EXPECT_TRUE (status.detail.endsWith ("Mix.WAV")) << status.detail;

    editor->timerCallback();
    // The status text is the localised message with "%s" replaced by the processor's status
    // detail, here the missing file's path.
    EXPECT_EQ (editor->getStatusText(), getUiText (0)[TextId::fileNotFound].replace ("%s", status.detail));
}

// Every band is moved away from its defaults and switched off, and the master EQ switch is off, so
// each reset value and the untouched master switch can be seen.
TEST_F (EditorTest, FlatEqSendsTwentyEightGesturesInBandOrder)
{
    for (int band = 0; band < numEqBands; ++band)
    {
        setPlain (*processor, bandParameterId (band, BandParameter::gain), -7.0f);
        setPlain (*processor, bandParameterId (band, BandParameter::frequency), 5000.0f);
        setPlain (*processor, bandParameterId (band, BandParameter::q), 3.0f);
        setPlain (*processor, bandParameterId (band, BandParameter::on), 0.0f);
    }
    setPlain (*processor, ParameterIds::eqOn, 0.0f);
    auto editor = openEditor();
    editor->selectBand (4);
    HostRecorder host (*processor);

    editor->flatEqButton.onClick(); // the click as the button delivers it

    juce::StringArray expected;
    // Seven bands times four parameters gives 28 gestures, sent in band order 0 to 6, which by
    // parameter number is 1, 2, 3, 4, 5, 7, 6.
    for (int parameterNumber : {1, 2, 3, 4, 5, 7, 6})
        for (const char* suffix : {"Gain", "Freq", "Q", "On"})
            expected.add ("b" + juce::String (parameterNumber) + suffix);
    EXPECT_EQ (host.begun, expected);
    EXPECT_EQ (host.ended, expected);

    for (int band = 0; band < numEqBands; ++band)
    {
        EXPECT_EQ (rawValue (*processor, bandParameterId (band, BandParameter::gain)), 0.0f);
        EXPECT_NEAR (rawValue (*processor, bandParameterId (band, BandParameter::frequency)),
                     eqBandDefaults[band].frequencyHz, 0.05f);
        EXPECT_NEAR (rawValue (*processor, bandParameterId (band, BandParameter::q)), eqBandDefaults[band].q, 0.005f);
        EXPECT_EQ (rawValue (*processor, bandParameterId (band, BandParameter::on)), 1.0f);
    }
    // Flat EQ resets the bands only: the master EQ switch stays off, and the selected band stays
    // 4.
    EXPECT_EQ (rawValue (*processor, ParameterIds::eqOn), 0.0f);
    EXPECT_EQ (editor->selectedBand, 4);
}

// Clicking Mix when the monitor is already 0 still opens and closes a gesture, even though the
// value does not change.
TEST_F (EditorTest, MixSendsItsGestureEvenWhenTheMonitorIsAlreadyOnTheMix)
{
    auto editor = openEditor();
    ASSERT_EQ (rawValue (*processor, ParameterIds::monitor), 0.0f);
    HostRecorder host (*processor);

    editor->mixButton.onClick(); // the click as the button delivers it
    EXPECT_EQ (host.begun, juce::StringArray ("monitor"));
    EXPECT_EQ (host.ended, juce::StringArray ("monitor"));
    EXPECT_EQ (rawValue (*processor, ParameterIds::monitor), 0.0f);

    // setMonitor also sends one gesture, which makes two begun entries before the unknown ID is
    // tried.
    editor->setMonitor (1);
    EXPECT_EQ (rawValue (*processor, ParameterIds::monitor), 1.0f);
    editor->timerCallback();
    EXPECT_TRUE (editor->refButton.getToggleState());
    EXPECT_FALSE (editor->mixButton.getToggleState());

    // An ID no parameter has sends no gesture at all, so the count stays at 2.
    editor->setParameterWithGesture ("noSuchParameter", 1.0f);
    EXPECT_EQ (host.begun.size(), 2);
}

// Only the dynamics page's data is checked; the first tick after switching to the page feeds the
// view, then every third tick after it.
TEST_F (EditorTest, TheDynamicsPageIsFedOnEveryThirdTickFromItsFirst)
{
    auto editor = openEditor();
    editor->setPage (1);

    // A marker record: a tick that feeds the view replaces it with the processor's result.
    DynamicsResult marker;
    marker.seconds = 12345.0;
    juce::Array<int> fedTicks;
    // Before each tick the view holds the marker again, so a changed seconds value means exactly
    // that tick fed the view.
    for (int tick = 0; tick < 8; ++tick)
    {
        editor->dynamicsView.setData (marker, nullptr, 0.0f, 0.0, 0);
        editor->timerCallback();
        if (editor->dynamicsView.getMixStats().seconds != marker.seconds)
            fedTicks.add (tick);
    }
    EXPECT_EQ (fedTicks, juce::Array<int> ({0, 3, 6}));

    editor->setPage (0);
    editor->dynamicsView.setData (marker, nullptr, 0.0f, 0.0, 0);
    editor->timerCallback();
    EXPECT_EQ (editor->dynamicsView.getMixStats().seconds, marker.seconds) << "not fed while hidden";
}

// prepareToPlay and one processor tick prepare the analysis before block energies are added to its
// loudness meter directly.
TEST_F (EditorTest, ShortTermLoudnessShowsOnlyAfterThreeSecondsOfEnergies)
{
    processor->prepareToPlay (48000.0, 512);
    processor->timerCallback();
    auto editor = openEditor();

    for (int i = 0; i < 29; ++i)
        ProcessorTestAccess::analysis (*processor).mixLoudness.addBlockEnergy (0.01);
    editor->timerCallback();
    EXPECT_EQ (editor->mixShortTermLufs, -std::numeric_limits<double>::infinity());
    // 29 energies give 26 gating blocks (each needs 4), and the editor reports 26 × 0.1 s = 2.6 s,
    // still short of the 3 s a short-term reading needs.
    EXPECT_NEAR (editor->analysedSeconds, 2.6, 1e-9) << "26 gating blocks of 400 ms, 100 ms apart";

    ProcessorTestAccess::analysis (*processor).mixLoudness.addBlockEnergy (0.01);
    editor->timerCallback();
    // A steady energy of 0.01 gives 10·log10(0.01) − 0.691 = −20 − 0.691 = −20.691 LUFS.
    EXPECT_NEAR (editor->mixShortTermLufs, -20.691, 1e-9);
}

// A tick must not block on the analysis lock: when another thread holds it, the tick keeps the
// previous curves and loudness, still refreshes what needs no analysis, and takes the new data on
// the next tick.
TEST_F (EditorTest, ATickThatCannotHaveTheAnalysisLockKeepsTheLastCurvesAndReturnsAtOnce)
{
    analyseMix (4.0);
    loadGeneratedReference();
    auto editor = openEditor();
    editor->timerCallback();
    ASSERT_TRUE (editor->hasMixCurve);
    ASSERT_TRUE (editor->hasDiffCurve);
    const auto curve = editor->mixCurve;
    const auto lufs = editor->mixIntegratedLufs;
    ASSERT_TRUE (std::isfinite (lufs));

    // A host thread restoring state holds the lock, for as long as it likes.
    juce::WaitableEvent locked, release;
    // The thread holds the analysis lock until it is released or 60 s pass, so it cannot hang the
    // test run forever.
    std::thread host (
        [&]
        {
            const juce::ScopedLock lock (ProcessorTestAccess::analysis (*processor).lock);
            locked.signal();
            release.wait (60000);
        });
    // The tick must start only once the lock is really held, or it could take the lock itself and
    // the test would prove nothing.
    ASSERT_TRUE (locked.wait (10000));

    // What the host thread changes meanwhile must not reach this tick.
    ProcessorTestAccess::analysis (*processor).mixSpectrum.reset();
    // Resetting while the lock is held means that any tick which read the analysis now would see
    // empty data instead of the saved curve.
    ProcessorTestAccess::analysis (*processor).mixLoudness.reset();

    const auto start = std::chrono::steady_clock::now();
    editor->timerCallback();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    release.signal();
    host.join();

    // Ten seconds is far longer than any normal tick and far shorter than the thread's 60 s hold,
    // so a tick that waited for the lock fails here.
    EXPECT_LT (elapsed, std::chrono::seconds (10)) << "the message thread never waits for the host";
    EXPECT_TRUE (editor->hasMixCurve);
    EXPECT_EQ (editor->mixCurve, curve);
    EXPECT_EQ (editor->mixIntegratedLufs, lufs);
    EXPECT_EQ (editor->referenceName, "Reference Song") << "what needs no analysis is still refreshed";

    editor->timerCallback();
    EXPECT_FALSE (editor->hasMixCurve) << "the next tick with the lock sees the reset";
    EXPECT_EQ (editor->mixIntegratedLufs, -std::numeric_limits<double>::infinity());
}

// A mix and a generated reference are analysed before the editor opens, so the first tick fills
// every band row and the status line.
TEST_F (EditorTest, RefreshFillsTheBandTableAndTheStatusFromTheProcessor)
{
    analyseMix (4.0);
    loadGeneratedReference();
    auto editor = openEditor();
    editor->timerCallback();

    EXPECT_EQ (editor->statusCode, "loaded");
    EXPECT_EQ (editor->referenceName, "Reference Song");
    EXPECT_TRUE (editor->refButton.isEnabled());
    EXPECT_TRUE (editor->removeButton.isEnabled());
    EXPECT_TRUE (std::isfinite (editor->refIntegratedLufs));
    EXPECT_EQ (editor->spectrumView.message, "");
    // Each row is named by its band, so a failing row reports which band it is.
    for (const auto& row : editor->bandRows)
        EXPECT_TRUE (row.hasValue) << row.name;
    // The reference is the darker one.
    EXPECT_GT (editor->bandRows[6].differenceDb, editor->bandRows[0].differenceDb);

    // A band that changes the sound tints its button; the EQ curve is drawn only above 0.01 dB.
    setPlain (*processor, bandParameterId (3, BandParameter::gain), 0.0f);
    editor->timerCallback();
    // With every band at 0 dB the curve is exactly 0 at each point, not merely close to it.
    EXPECT_EQ (editor->eqCurve, std::vector<float> (editor->eqCurve.size(), 0.0f));
    setPlain (*processor, bandParameterId (3, BandParameter::gain), 6.0f);
    editor->timerCallback();
    EXPECT_NEAR (*std::max_element (editor->eqCurve.begin(), editor->eqCurve.end()), 6.0f, 0.1f);
    // The tint compares button colours with the default control fill: band 3 at +6 dB differs from
    // it, and band 2 at 0 dB keeps it.
    EXPECT_NE (editor->bandButtons[3].findColour (juce::TextButton::buttonColourId), UiColours::controlFill);
    EXPECT_EQ (editor->bandButtons[2].findColour (juce::TextButton::buttonColourId), UiColours::controlFill);

    processor->clearReference();
    // The processor's own tick is needed before the editor's tick can see the cleared reference.
    processor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (editor->referenceName, "");
    EXPECT_FALSE (editor->refButton.isEnabled());
    for (const auto& row : editor->bandRows)
        EXPECT_FALSE (row.hasValue || row.refCut) << row.name;
}

// The recorder collects the editor's repaint regions, and the side panel, status line and band
// table are checked as separate targets.
TEST_F (EditorTest, ARefreshRepaintsOnlyTheReadOutsWhoseTextChanged)
{
    analyseMix (4.0);
    auto editor = openEditor();
    editor->timerCallback();
    auto& recorder = RepaintRecorder::attachTo (*editor);
    // The status line is computed the same way the editor lays it out, between the remove button
    // and the tabs.
    const auto statusLine = EditorLayout::statusArea (editor->headerArea, editor->removeButton.getBounds(),
                                                      editor->spectrumTab.getBounds());
    // Returns the fraction of the side panel covered by the repainted rectangles after clipping
    // them to the panel; 1.0 would mean the whole panel was redrawn.
    const auto sideShare = [&] (const juce::RectangleList<int>& repainted)
    {
        auto inPanel = repainted;
        inPanel.clipTo (editor->sidePanelArea);
        double area = 0.0;
        for (const auto& r : inPanel)
            area += (double) r.getWidth() * r.getHeight();
        return area / ((double) editor->sidePanelArea.getWidth() * editor->sidePanelArea.getHeight());
    };

    // Nothing shown changed: neither panel, the status line nor the band table is drawn again.
    editor->timerCallback();
    // take returns and clears the regions collected so far, so each check sees only the tick just
    // before it.
    auto repainted = recorder.take();
    EXPECT_FALSE (repainted.intersects (editor->sidePanelArea));
    EXPECT_FALSE (repainted.intersects (statusLine));
    EXPECT_FALSE (repainted.intersects (editor->bandTableArea));

    // More mix: the analysed time and the loudness rows change, the rest of the panel does not.
    for (int i = 0; i < 10; ++i)
        ProcessorTestAccess::analysis (*processor).mixLoudness.addBlockEnergy (0.5);
    editor->timerCallback();
    repainted = recorder.take();
    EXPECT_TRUE (repainted.intersects (editor->sidePanelArea));
    // More energy changes the analysed time and the loudness rows only, so under half of the
    // panel's area may be redrawn.
    EXPECT_LT (sideShare (repainted), 0.5) << "rows, not the whole panel";
    EXPECT_FALSE (repainted.intersects (statusLine));

    // A reference arrives: its name in the status line, its loudness in the panel, the table's values.
    loadGeneratedReference();
    editor->timerCallback();
    repainted = recorder.take();
    EXPECT_TRUE (repainted.intersects (statusLine));
    EXPECT_TRUE (repainted.intersects (editor->bandTableArea));
    EXPECT_TRUE (repainted.intersects (editor->sidePanelArea));

    // A new language redraws everything.
    editor->setLanguage (UiLanguage::thai, false);
    // After a language change the repainted region must contain the editor's whole local bounds.
    EXPECT_TRUE (recorder.take().containsRectangle (editor->getLocalBounds()));
}
