#include "tools/host/EditorShot.h"

#include "tools/host/ComparisonRun.h"
#include "tools/host/HostMessageLoop.h"

#include <atomic>
#include <ostream>
#include <thread>

namespace EditorShot
{
namespace
{
constexpr int grabTimeoutMs = 30000;
constexpr int windowSettleMs = 500;
constexpr int minimumSide = 100;
constexpr int maximumSide = 8192;

// The host's window around the plug-in's editor. Closing it from the window manager only ends
// the session early.
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow ("Aurelith", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentOwned (editor, true);
        setResizable (editor->isResizable(), false);
    }

    void closeButtonPressed() override { closed = true; }

    std::atomic<bool> closed{false};
};

// Plays the mix through the plug-in in real time on its own thread, as a host's audio engine does.
class AudioThread
{
public:
    AudioThread (PluginRunner& runner, SignalSource& mix, int blockSize)
        : thread (
              [this, &runner, &mix, blockSize]
              {
                  juce::AudioBuffer<float> block (runner.getNumChannels(), blockSize);
                  const double startMs = juce::Time::getMillisecondCounterHiRes();
                  juce::int64 done = 0;
                  while (! stopRequested.load())
                  {
                      mix.render (block, 0, blockSize);
                      runner.process (block);
                      done += blockSize;
                      const double dueMs = startMs + 1000.0 * (double) done / runner.getSampleRate();
                      while (! stopRequested.load() && juce::Time::getMillisecondCounterHiRes() < dueMs)
                          juce::Thread::sleep (1);
                  }
              })
    {
    }

    ~AudioThread()
    {
        stopRequested = true;
        thread.join();
    }

private:
    std::atomic<bool> stopRequested{false};
    std::thread thread; // last: starts once the flag exists
};

// Runs the message loop for seconds, or until the window is closed.
void runWhileOpen (const EditorWindow& window, double seconds)
{
    const auto endMs = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;
    while (! window.closed.load() && juce::Time::getMillisecondCounterHiRes() < endMs)
        HostMessageLoop::runFor (20);
}

bool grabScreenArea (juce::Rectangle<int> area, const juce::File& output, juce::String& error)
{
    output.deleteFile();
    juce::ChildProcess grab;
    const juce::StringArray command{"import",
                                    "-silent",
                                    "-window",
                                    "root",
                                    "-crop",
                                    juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" +
                                        juce::String (area.getX()) + "+" + juce::String (area.getY()),
                                    "+repage",
                                    output.getFullPathName()};
    if (! grab.start (command))
        return (error = "cannot run ImageMagick's import (install imagemagick, or use --editor-shot-outside)"), false;

    const auto messages = grab.readAllProcessOutput();
    if (! grab.waitForProcessToFinish (grabTimeoutMs) || grab.getExitCode() != 0 || ! output.existsAsFile())
        return (error = "import could not capture the window: " + messages.trim()), false;
    return true;
}
} // namespace

bool parseSize (const juce::String& text, int& width, int& height)
{
    const auto parts = juce::StringArray::fromTokens (text.toLowerCase(), "x", {});
    if (parts.size() != 2 || ! parts[0].containsOnly ("0123456789") || ! parts[1].containsOnly ("0123456789") ||
        parts[0].isEmpty() || parts[1].isEmpty() || parts[0].length() > 5 || parts[1].length() > 5)
        return false;

    width = parts[0].getIntValue();
    height = parts[1].getIntValue();
    return juce::isPositiveAndNotGreaterThan (width - minimumSide, maximumSide - minimumSide) &&
           juce::isPositiveAndNotGreaterThan (height - minimumSide, maximumSide - minimumSide);
}

bool run (juce::AudioPluginInstance& instance, SignalSource& mix, const juce::File& reference, const Settings& settings,
          std::ostream& out, juce::String& error)
{
    // Without a display JUCE's X11 code has nothing to open a window on and crashes.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return (error = "no display to open the editor window on (is DISPLAY set? try xvfb-run)"), false;

    if (! instance.hasEditor())
        return (error = "the plug-in has no editor"), false;

    // The language and page set before stay in the state.
    PluginRunner runner (instance);
    if (! ComparisonRun::prepareSession (runner, instance, reference, settings.sampleRate, settings.blockSize, error))
        return false;

    auto* editor = instance.createEditorIfNeeded();
    if (editor == nullptr)
        return (error = "the plug-in created no editor"), false;

    EditorWindow window (editor);
    editor->setSize (settings.width, settings.height);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    // A window manager under load may hand the window a size of its own while mapping it (seen:
    // the editor held at its smallest size); a host keeps the size it asked for, as a DAW does.
    HostMessageLoop::runFor (windowSettleMs);
    if (editor->getWidth() != settings.width || editor->getHeight() != settings.height)
        editor->setSize (settings.width, settings.height);

    {
        AudioThread audio (runner, mix, settings.blockSize);
        runWhileOpen (window, settings.seconds);

        // The window as the window manager placed it, without its frame.
        HostMessageLoop::runFor (windowSettleMs);
        const auto area = editor->getScreenBounds();
        out << "editor: " << editor->getWidth() << " x " << editor->getHeight() << " at " << area.getX() << ", "
            << area.getY() << "\n";

        if (settings.grabFromOutside)
        {
            out << "editor-shot-ready " << area.getX() << " " << area.getY() << " " << area.getWidth() << " "
                << area.getHeight() << std::endl;
            runWhileOpen (window, settings.holdSeconds);
        }
        else if (! grabScreenArea (area, settings.output, error))
        {
            return false;
        }
    }

    window.clearContentComponent();
    runner.release();

    if (! settings.grabFromOutside)
        out << "editor shot written: " << settings.output.getFullPathName() << "\n";
    return true;
}
} // namespace EditorShot
