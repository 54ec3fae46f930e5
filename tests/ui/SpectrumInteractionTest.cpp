/*
 * Drives SpectrumView by calling its mouse handlers directly on the fixture's view and processor,
 * then checks the band parameters written and the gesture brackets a host would see. In the
 * expected lists a begun gesture appears as "+" and the parameter id, an ended one as "-" and the
 * id. dragGestures builds the frequency, gain and on triple that a press on a point opens and its
 * release closes, and concat joins such lists in order. The tests cover hit testing, hover, drags
 * clamped to the plot, the shift key, double clicks, the wheel, interrupted drags, views too small
 * to map a drag and raw parameter access.
 */
#include "SpectrumViewFixture.h"

#include "analysis/EqBandTable.h"

#include <limits>

namespace
{
using namespace spectrumtest;

const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
// The shift modifier is combined with the left button, as a real shift-drag reports both.
const juce::ModifierKeys shiftDrag{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier};

juce::String id (int band, BandParameter parameter)
{
    return bandParameterId (band, parameter);
}

std::vector<juce::String> dragGestures (int band, bool begin)
{
    const juce::String sign = begin ? "+" : "-";
    // Gesture lists are compared as exact vectors, so this frequency, gain, on order must match
    // the view's own order of begin and end calls.
    return {sign + id (band, BandParameter::frequency), sign + id (band, BandParameter::gain),
            sign + id (band, BandParameter::on)};
}

std::vector<juce::String> concat (std::initializer_list<std::vector<juce::String>> parts)
{
    std::vector<juce::String> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

TEST_F (SpectrumViewTest, HitTestingPrefersTheLowerBandAndStopsShortOf16Pixels)
{
    // Bands 3 and 4 on one spot: the same distance from anything, and band 3 wins.
    set (id (4, BandParameter::frequency), raw (id (3, BandParameter::frequency)));
    // Band 4 is moved onto band 3's exact frequency and gain, so the two points coincide and any
    // tie is broken by index.
    set (id (4, BandParameter::gain), raw (id (3, BandParameter::gain)));
    const auto spot = view.getPointPosition (3);
    EXPECT_EQ (view.hitTestPoint (spot), 3);
    // Both points are equally far from the probe, and the lower index, band 3, wins the tie.
    EXPECT_EQ (view.hitTestPoint (spot.translated (0.0f, 10.0f)), 3);

    // Band 0 alone at 80 Hz, 0 dB: its y plus 16 stays in the same binade, so the distance is
    // exactly 16 px there.
    const auto point = view.getPointPosition (0);
    // Exactly 16 px away is a miss while 15.9 px is a hit, so the reach is strictly less than 16
    // px.
    EXPECT_EQ (view.hitTestPoint (point.translated (0.0f, 16.0f)), -1);
    EXPECT_EQ (view.hitTestPoint (point.translated (0.0f, 15.9f)), 0);
    // Near the top-left corner, far from every band point.
    EXPECT_EQ (view.hitTestPoint ({5.0f, 5.0f}), -1);
}

TEST_F (SpectrumViewTest, HoverFollowsMovesSetsTheCursorAndClearsOnExit)
{
    view.mouseMove (mouseEvent (view, view.getPointPosition (5)));
    EXPECT_EQ (view.getHoverIndex(), 5);
    // Hovering a point shows the dragging-hand cursor; leaving every point, as the next move does,
    // restores the normal one.
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    view.mouseMove (mouseEvent (view, {300.0f, 40.0f}));
    EXPECT_EQ (view.getHoverIndex(), -1);
    EXPECT_EQ (view.getMousePosition(), juce::Point<float> (300.0f, 40.0f));
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    view.mouseMove (mouseEvent (view, view.getPointPosition (1)));
    // mouseExit sets the hover index to -1 and the position to (-1, -1), whatever point was
    // hovered before.
    view.mouseExit (mouseEvent (view, {2000.0f, 40.0f}));
    EXPECT_EQ (view.getHoverIndex(), -1);
    EXPECT_EQ (view.getMousePosition(), juce::Point<float> (-1.0f, -1.0f));
}

TEST_F (SpectrumViewTest, DragsWriteFrequencyAndGainClampedToThePlotInOneGestureBracket)
{
    GestureRecorder host (processor);
    int selected = -1;
    view.onBandSelected = [&] (int band) { selected = band; };
    const auto main = view.getMainPlotArea();

    // One press selects the band, reports it through onBandSelected, starts the drag and opens all
    // three gestures at once.
    pressOn (3, leftButton);
    EXPECT_EQ (selected, 3);
    EXPECT_EQ (view.selectedIndex, 3);
    EXPECT_EQ (view.getDragIndex(), 3);
    EXPECT_EQ (host.gestures, dragGestures (3, true));

    // Positions beyond the plot clamp to 20 Hz to 20 kHz and -18 to +18 dB; the centre gives 632.5
    // Hz, about sqrt(20 × 20000) = 632.46, the midpoint of a logarithmic axis, and 0 dB.
    const struct
    {
        juce::Point<float> position;
        float hz, gainDb;
    } drags[] = {
        {{main.getX() - 40.0f, main.getY() - 40.0f}, 20.0f, 18.0f},
        {{main.getRight() + 40.0f, main.getBottom() + 40.0f}, 20000.0f, -18.0f},
        {{main.getX(), main.getBottom()}, 20.0f, -18.0f},
        {{main.getRight(), main.getY()}, 20000.0f, 18.0f},
        {{main.getCentreX(), main.getCentreY()}, 632.5f, 0.0f},
    };
    for (const auto& drag : drags)
    {
        view.mouseDrag (mouseEvent (view, drag.position, leftButton));
        // A tolerance of 0.051 covers frequencies being snapped to 0.1 Hz.
        EXPECT_NEAR (raw (id (3, BandParameter::frequency)), drag.hz, 0.051f);
        EXPECT_NEAR (raw (id (3, BandParameter::gain)), drag.gainDb, 0.051f);
        // The reported mouse position is the raw drag point, even where the written values were
        // clamped.
        EXPECT_EQ (view.getMousePosition(), drag.position);
    }

    // Release ends the drag and closes the same three gestures in the same order, with no further
    // brackets in between.
    view.mouseUp (mouseEvent (view, main.getCentre(), {}));
    EXPECT_EQ (view.getDragIndex(), -1);
    EXPECT_EQ (host.gestures, concat ({dragGestures (3, true), dragGestures (3, false)}));
}

TEST_F (SpectrumViewTest, ShiftDragMovesOnlyTheFrequency)
{
    set (id (1, BandParameter::gain), 5.0f);
    pressOn (1, leftButton);
    const auto main = view.getMainPlotArea();
    // A shift-drag to the bottom-right corner: frequency goes to 20 kHz, while gain keeps 5 dB
    // instead of the -18 dB that corner would give.
    view.mouseDrag (mouseEvent (view, {main.getRight(), main.getBottom()}, shiftDrag));
    EXPECT_FLOAT_EQ (raw (id (1, BandParameter::frequency)), 20000.0f);
    EXPECT_FLOAT_EQ (raw (id (1, BandParameter::gain)), 5.0f);
    view.mouseUp (mouseEvent (view, {}, {}));
}

TEST_F (SpectrumViewTest, PressingAPointSwitchesItsBandAndTheEqOnWithoutADrag)
{
    // Both the band's switch and the EQ's master switch start off, so the press has to turn both
    // on.
    set (id (6, BandParameter::on), 0.0f);
    set ("eqOn", 0.0f);
    GestureRecorder host (processor);

    pressOn (6, leftButton);
    EXPECT_EQ (raw (id (6, BandParameter::on)), 1.0f);
    EXPECT_EQ (raw ("eqOn"), 1.0f);
    view.mouseUp (mouseEvent (view, view.getPointPosition (6), {}));

    // The band's switch moves inside the drag's bracket; the EQ's master switch has none.
    EXPECT_EQ (host.gestures, concat ({dragGestures (6, true), dragGestures (6, false)}));
    // Two changes: the band's on switch and the master switch; frequency and gain are not written
    // without a drag.
    EXPECT_EQ (host.valueChanges, 2);
}

TEST_F (SpectrumViewTest, PressingEmptySpaceDoesNothing)
{
    GestureRecorder host (processor);
    bool called = false;
    view.onBandSelected = [&] (int) { called = true; };

    // A press far from every point, then a drag and release: no band is selected and nothing is
    // written.
    view.mouseDown (mouseEvent (view, {5.0f, 5.0f}, leftButton));
    view.mouseDrag (mouseEvent (view, {300.0f, 100.0f}, leftButton));
    view.mouseUp (mouseEvent (view, {300.0f, 100.0f}, {}));

    EXPECT_FALSE (called);
    // 2 is the band the fixture starts selected, unchanged by the press.
    EXPECT_EQ (view.selectedIndex, 2);
    EXPECT_TRUE (host.gestures.empty());
    EXPECT_EQ (host.valueChanges, 0);
}

TEST_F (SpectrumViewTest, DoubleClickSetsTheGainToZeroInABracketOfItsOwn)
{
    set (id (4, BandParameter::gain), 7.5f);
    GestureRecorder host (processor);
    const auto point = view.getPointPosition (4);

    // JUCE's order: down, up, down, up, then the double-click.
    view.mouseDown (mouseEvent (view, point, leftButton, 1));
    view.mouseUp (mouseEvent (view, point, {}, 1));
    view.mouseDown (mouseEvent (view, point, leftButton, 2));
    view.mouseUp (mouseEvent (view, point, {}, 2));
    view.mouseDoubleClick (mouseEvent (view, point, {}, 2));

    EXPECT_EQ (raw (id (4, BandParameter::gain)), 0.0f);
    const juce::String gain = id (4, BandParameter::gain);
    // The gain reset comes after both drag brackets, in a gain-only bracket of its own.
    EXPECT_EQ (host.gestures, concat ({dragGestures (4, true),
                                       dragGestures (4, false),
                                       dragGestures (4, true),
                                       dragGestures (4, false),
                                       {"+" + gain, "-" + gain}}));

    // Away from every point a double-click changes nothing.
    set (id (4, BandParameter::gain), 7.5f);
    // Away from every point, the double-click writes nothing at all.
    view.mouseDoubleClick (mouseEvent (view, {5.0f, 5.0f}, {}, 2));
    EXPECT_EQ (raw (id (4, BandParameter::gain)), 7.5f);
}

TEST_F (SpectrumViewTest, WheelScalesQWithinItsLimitsOneBracketPerStep)
{
    const auto empty = juce::Point<float> (5.0f, 5.0f);
    // Wheel details with only deltaY set, every other field zero.
    const auto wheel = [] (float deltaY)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        return details;
    };

    // Steps run in order on band 2's Q, each starting from the last; by the expected values, a
    // deltaY of 0.2 multiplies Q by exp(0.3), about 1.35, and -0.2 by exp(-0.3), about 0.74.
    const struct
    {
        const char* what;
        float deltaY;
        float expectedQ;
    } steps[] = {
        {"empty space: the selected band (2), Q 1 × exp(0.3)", 0.2f, 1.35f},
        {"delta 0 still writes the unchanged Q", 0.0f, 1.35f},
        {"far up: Q stops at 10", 50.0f, 10.0f},
        {"far down: Q stops at 0.1", -50.0f, 0.1f},
        {"a delta that is not a number leaves Q as it is", std::numeric_limits<float>::quiet_NaN(), 0.1f},
        {"nor does an infinite one", std::numeric_limits<float>::infinity(), 0.1f},
    };

    const juce::String q = id (2, BandParameter::q);
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // A fresh recorder per step, so each step must produce exactly one Q bracket, even when Q
        // does not change.
        GestureRecorder host (processor);
        view.mouseWheelMove (mouseEvent (view, empty, {}), wheel (step.deltaY));
        EXPECT_NEAR (raw (q), step.expectedQ, 0.0051f);
        EXPECT_EQ (host.gestures, (std::vector<juce::String>{"+" + q, "-" + q}));
    }

    // Over a point the wheel shapes that band, whatever is selected.
    view.mouseWheelMove (mouseEvent (view, view.getPointPosition (5), {}), wheel (-0.2f));
    // Band 5's Q, reaching 0.74 from 1 by the same scaling, while the selection stays on band 2.
    EXPECT_NEAR (raw (id (5, BandParameter::q)), 0.74f, 0.0051f);
    EXPECT_EQ (view.selectedIndex, 2);
}

TEST_F (SpectrumViewTest, WheelIsNeverPassedToTheParent)
{
    // A parent that counts wheel events; JUCE's default Component::mouseWheelMove passes the event
    // on to the parent, so any count above zero would mean the view forwarded it.
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    parent.addAndMakeVisible (view);

    juce::MouseWheelDetails details{};
    details.deltaY = 0.1f;
    view.mouseWheelMove (mouseEvent (view, {5.0f, 5.0f}), details);
    EXPECT_EQ (parent.wheels, 0);
    // Detached before the local parent goes out of scope, so the fixture's view does not outlive a
    // parent it still points to.
    parent.removeChildComponent (&view);
}

TEST_F (SpectrumViewTest, AViewDestroyedMidDragEndsItsGestures)
{
    GestureRecorder host (processor);
    {
        // A second view on the same parameters, destroyed while its drag is still open.
        SpectrumView doomed (processor.parameters);
        doomed.setSize (viewWidth, viewHeight);
        doomed.mouseDown (mouseEvent (doomed, doomed.getPointPosition (0), leftButton));
        doomed.mouseDrag (mouseEvent (doomed, {400.0f, 100.0f}, leftButton));
        EXPECT_FALSE (host.allGesturesClosed());
    }
    // Only the destructor can have closed band 0's three gestures, since no mouseUp was sent.
    EXPECT_TRUE (host.allGesturesClosed());
    EXPECT_EQ (host.gestures, concat ({dragGestures (0, true), dragGestures (0, false)}));
}

TEST_F (SpectrumViewTest, APressDuringAnOpenDragEndsThatDragFirst)
{
    GestureRecorder host (processor);
    pressOn (1, leftButton);
    // A second press with no release first closes band 1's three gestures, then opens band 5's.
    pressOn (5, leftButton); // the first drag's mouse-up never came
    EXPECT_EQ (view.getDragIndex(), 5);
    view.mouseUp (mouseEvent (view, {}, {}));

    EXPECT_TRUE (host.allGesturesClosed());
    EXPECT_EQ (host.gestures, concat ({dragGestures (1, true), dragGestures (1, false), dragGestures (5, true),
                                       dragGestures (5, false)}));
}

TEST_F (SpectrumViewTest, ADoubleClickOnTheBandStillBeingDraggedUsesTheOpenBracket)
{
    GestureRecorder host (processor);
    set (id (3, BandParameter::gain), 4.0f);
    const auto point = view.getPointPosition (3);
    view.mouseDown (mouseEvent (view, point, leftButton));
    // A double-click on the band already being dragged resets its gain inside the open bracket
    // rather than opening a new one.
    view.mouseDoubleClick (mouseEvent (view, point, leftButton, 2));
    view.mouseUp (mouseEvent (view, point, {}));

    EXPECT_EQ (raw (id (3, BandParameter::gain)), 0.0f);
    EXPECT_EQ (host.gestures, concat ({dragGestures (3, true), dragGestures (3, false)}));
}

// A view with no room for a main plot cannot map a drag: the parameters keep their values
// rather than receive a frequency or gain that is not a number.
TEST_F (SpectrumViewTest, APlotTooSmallToMapADragWritesNothing)
{
    const struct
    {
        int width, height;
    } sizes[] = {{100, 586}, {60, 586}, {984, 32}, {984, 10}, {0, 0}};

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        view.setSize (size.width, size.height);
        // Values captured before the drag must come out unchanged, not replaced by a frequency or
        // gain that is not a number.
        const float hz = raw (id (0, BandParameter::frequency)), gainDb = raw (id (0, BandParameter::gain));
        GestureRecorder host (processor);

        view.mouseDown (mouseEvent (view, view.getPointPosition (0), leftButton));
        view.mouseDrag (mouseEvent (view, {30.0f, 5.0f}, leftButton));
        view.mouseUp (mouseEvent (view, {30.0f, 5.0f}, {}));

        EXPECT_EQ (raw (id (0, BandParameter::frequency)), hz);
        EXPECT_EQ (raw (id (0, BandParameter::gain)), gainDb);
        // Even when nothing is written, every gesture opened by the press is closed on release.
        EXPECT_TRUE (host.allGesturesClosed());
    }
}

TEST_F (SpectrumViewTest, ParameterAccessByRawValue)
{
    view.setParameterValue (id (2, BandParameter::frequency), 1234.56f);
    // 1234.56 Hz is stored as 1234.6 Hz, snapped to 0.1 Hz.
    EXPECT_NEAR (view.getParameterValue (id (2, BandParameter::frequency)), 1234.6f, 0.001f); // snapped to 0.1 Hz
    view.setParameterValue (id (2, BandParameter::gain), 40.0f);
    // 40 dB is clamped to the +18 dB limit.
    EXPECT_EQ (view.getParameterValue (id (2, BandParameter::gain)), 18.0f);

    GestureRecorder host (processor);
    // An unknown id writes nothing, and reading it gives 0.
    view.setParameterValue ("noSuchParameter", 1.0f);
    EXPECT_EQ (host.valueChanges, 0);
    EXPECT_EQ (view.getParameterValue ("noSuchParameter"), 0.0f);
}
} // namespace
