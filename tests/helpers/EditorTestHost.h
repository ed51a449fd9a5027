#pragma once

// A small stand-in for a host's editor window: a real desktop window under the test's X display,
// the framework's message loop pumped by hand, and mouse events injected through the window's peer,
// so they travel the framework's whole dispatch (hit testing, enter and exit, global listeners).

#include <juce_gui_basics/juce_gui_basics.h>

#include "MessageLoop.h"

#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <string>

/** Reads the live-instance counter that the framework's leak detector keeps for a class.
    The detector's counter is private; an explicit instantiation may name private members, which
    is the one standard way to reach it without changing the framework. The friend lives in the
    global namespace, beside the tags that declare it. */
template <typename Tag, auto counterFunction>
struct EditorTestHostCounterAccess
{
    friend auto counterFunctionOf (Tag) { return counterFunction; }
};


namespace EditorTestHost
{
    /** Runs the message loop for a while: timers, async updates, repaints and X events. */
    inline void runMessagesFor (double milliseconds)
    {
        TestHelpers::runMessageLoopFor ((int) milliseconds);
    }

    /** Pumps until the condition holds or the time is up; returns the condition's last value. */
    inline bool runMessagesUntil (const std::function<bool()>& condition, double timeoutMilliseconds = 5000.0)
    {
        return TestHelpers::runMessageLoopUntil (condition, (int) timeoutMilliseconds);
    }

    //==============================================================================
    /** Installs an X error handler that ignores errors, as a host does. Without a window manager the
        framework's window set-up sets a property whose atom does not exist, and Xlib's default handler
        would end the process for it. The framework loads Xlib itself, so it is reached through dlsym. */
    inline void ignoreXErrors()
    {
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        if (auto* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto* setHandler = reinterpret_cast<SetErrorHandler> (::dlsym (xlib, "XSetErrorHandler")))
                setHandler ([] (void*, void*)
                            { return 0; });
    }

    //==============================================================================
    /** A top-level window that holds one child at an offset, as a host's plug-in window does.
        By default it lies below the visible screen: away from the X server's pointer, so that no real
        pointer event reaches it, and out of the picture of tests that read back the screen while
        other tests run beside them. */
    class HostWindow final : public juce::Component
    {
    public:
        HostWindow (juce::Component& content, juce::Point<int> contentOffset, int width = 1400, int height = 900,
                    juce::Point<int> screenPosition = {0, 1200})
        {
            setOpaque (true);
            addAndMakeVisible (content);
            content.setTopLeftPosition (contentOffset);
            setBounds (screenPosition.x, screenPosition.y, width, height);
            ignoreXErrors();
            addToDesktop (0);
            setVisible (true);
        }

        ~HostWindow() override
        {
            // The content belongs to the test, as a plug-in's editor belongs to the plug-in.
            removeAllChildren();
            removeFromDesktop();
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::darkgrey);
        }

        juce::ComponentPeer& peer()
        {
            auto* p = getPeer();
            jassert (p != nullptr);
            return *p;
        }

        //==============================================================================
        // Mouse events at window coordinates, as the windowing system would deliver them.
        void moveMouse (juce::Point<float> position)
        {
            send (position, {});
        }

        void pressMouse (juce::Point<float> position)
        {
            send (position, juce::ModifierKeys::leftButtonModifier);
        }

        void dragMouse (juce::Point<float> position)
        {
            send (position, juce::ModifierKeys::leftButtonModifier);
        }

        void releaseMouse (juce::Point<float> position)
        {
            send (position, {});
        }

        void click (juce::Point<float> position)
        {
            moveMouse (position);
            pressMouse (position);
            releaseMouse (position);
            // Far apart in time, so that two clicks in a row never make a double click.
            lastEventTime += 2000;
        }

    private:
        void send (juce::Point<float> position, juce::ModifierKeys buttons)
        {
            lastEventTime = juce::jmax (lastEventTime + 10, juce::Time::currentTimeMillis());
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons.getRawFlags());
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys::currentModifiers,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, lastEventTime);
        }

        juce::int64 lastEventTime = 0;
    };

    //==============================================================================
    /** Resident set size of this process in bytes (Linux), 0 when unknown. */
    inline std::size_t residentBytes()
    {
        std::ifstream statm ("/proc/self/statm");
        std::size_t pages = 0, resident = 0;

        if (statm >> pages >> resident)
            return resident * (std::size_t)::sysconf (_SC_PAGESIZE);

        return 0;
    }

    //==============================================================================
    /** Live instances of the class behind a tag made with EDITOR_TEST_HOST_COUNT_INSTANCES_OF. */
    template <typename Tag>
    int liveInstances()
    {
        return counterFunctionOf (Tag{})().numObjects.get();
    }
} // namespace EditorTestHost

/** Makes the leak detector's counter of a class readable through liveInstances<TagName>();
    use at namespace scope. */
#define EDITOR_TEST_HOST_COUNT_INSTANCES_OF(TagName, ...) \
    struct TagName                                        \
    {                                                     \
        friend auto counterFunctionOf (TagName);          \
    };                                                    \
    template struct EditorTestHostCounterAccess<TagName, &juce::LeakedObjectDetector<__VA_ARGS__>::getCounter>;
