#pragma once

#include "KTUI/Window.h"

#include <optional>

namespace KTUI {

/// Shows a Window on the desktop and passes mouse, touch and keyboard to it. The Window takes the desktop window's
/// shape, at the scale at which its edition's screen would just fit, so that it fills the desktop window; only a
/// Window that may not turn, or the second screen, keeps its size and lies in the middle on its own background. The
/// window asks to be no smaller than its content can be read at, and opens no smaller, wherever it was left. The
/// second screen's window, on the main one's monitor, opens beside it where the monitor has room; when the two open
/// together, a main window with no kept place takes its place with the second one's in mind.
class DesktopWindow {
public:
    struct Options {
        std::string title;
        /// The edition's screen in landscape, in points.
        Size screen;
        bool fullscreen = false;
        /// The second screen goes to a second monitor, and keeps its orientation whatever its shape.
        bool external = false;
        /// Opens where the window was when it last closed, and remembers where it is when it closes.
        bool remembersPlace = false;
        /// Where the main window lies, in the desktop's pixels, which the second screen's window keeps clear of.
        std::optional<Rect> beside;
        /// The second screen, in points, when its window opens together with this main one.
        std::optional<Size> opensWith;
    };

    DesktopWindow(std::shared_ptr<Window> window, const Options& options);
    ~DesktopWindow();

    /// The close button, and Ctrl+Q.
    Callback<void()> onClose;
    Callback<void(bool minimised)> onMinimise;

    /// Where the window lies on the desktop, with the frame its window manager gives it, in pixels.
    Rect frame() const;

private:
    class Surface;
    std::unique_ptr<Surface> m_surface;
};

} // namespace KTUI
