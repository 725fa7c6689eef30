#pragma once

#include "KTUI/Window.h"

namespace KTUI {

/// Shows a Window on the desktop, scaled to fit, and passes mouse, touch and keyboard to it.
class DesktopWindow {
public:
    struct Options {
        std::string title;
        bool fullscreen = false;
        /// The second screen goes to a second monitor, and keeps its orientation whatever its shape.
        bool external = false;
    };

    DesktopWindow(std::shared_ptr<Window> window, const Options& options);
    ~DesktopWindow();

    Callback<void()> onClose;
    Callback<void(bool minimised)> onMinimise;

private:
    class Surface;
    std::unique_ptr<Surface> m_surface;
};

} // namespace KTUI
