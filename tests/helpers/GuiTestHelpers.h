#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

#include "MessageLoop.h"

namespace GuiTestHelpers
{
    using TestHelpers::runMessageLoopFor;
    using TestHelpers::runMessageLoopUntil;

    /** Hosts and standalone applications install an X error handler that lets a failed request
        pass; the framework installs one only in a standalone application. Without one, a request
        that a bare X server without a window manager refuses (a window-manager property it has no
        atom for) ends the whole test process. */
    inline void installQuietXErrorHandler()
    {
       #if JUCE_LINUX
        static const bool installed = []
        {
            using ErrorHandler = int (*) (void*, void*);
            using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

            if (auto* library = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
                if (auto* setHandler = reinterpret_cast<SetErrorHandler> (::dlsym (library, "XSetErrorHandler")))
                    setHandler ([] (void*, void*) { return 0; });

            return true;
        }();

        juce::ignoreUnused (installed);
       #endif
    }

    /** Puts a component on the desktop as a window of its own at a screen position, for as long as
        this object lives, and waits until the window system shows it. */
    class ScopedDesktopWindow final
    {
    public:
        ScopedDesktopWindow (juce::Component& componentToShow, juce::Point<int> screenPosition)
            : component (componentToShow)
        {
            installQuietXErrorHandler();
            component.setTopLeftPosition (screenPosition);
            component.addToDesktop (0);
            component.setVisible (true);
            component.toFront (false);
            runMessageLoopUntil ([this] { return component.isShowing(); });
            runMessageLoopFor (200);
        }

        ~ScopedDesktopWindow()
        {
            component.removeFromDesktop();
        }

    private:
        juce::Component& component;

        JUCE_DECLARE_NON_COPYABLE (ScopedDesktopWindow)
    };

    /** Moves the X server's pointer to a screen position and reports the movement to the framework
        through the window's peer, as the peer does when the window system tells it of a movement:
        the framework then works out which component the pointer entered or left and delivers the
        enter, exit and move events, and asks for the pointer's position where it needs it. */
    inline void movePointerTo (juce::Component& window, juce::Point<int> screenPosition)
    {
        juce::Desktop::setMousePosition (screenPosition);
        runMessageLoopUntil ([screenPosition] { return juce::Desktop::getMousePosition() == screenPosition; }, 2000);

        // Whatever the window system reports of the move arrives first; the report below then
        // finds the framework already up to date or brings it there.
        runMessageLoopFor (100);

        if (auto* peer = window.getPeer())
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    (screenPosition - window.getScreenPosition()).toFloat(),
                                    juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
        }

        runMessageLoopFor (50);
    }

    /** Draws a component with its children into a new image of its size, at scale 1. */
    inline juce::Image snapshotOf (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }
} // namespace GuiTestHelpers
