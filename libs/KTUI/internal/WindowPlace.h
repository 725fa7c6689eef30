#pragma once

#include "KTUI/Geometry.h"

#include <optional>

namespace KTUI {

/// Where the main window was when the application last ended, kept in the documents between launches.
struct WindowPlace {
    /// In the desktop's coordinates, without the frame: that of the window as it was before full screen.
    Rect frame;
    bool fullscreen = false;

    /// Nothing when none was kept or it cannot be read.
    static std::optional<WindowPlace> load();
    /// Logs a failure, and keeps the old place then.
    void save() const;
};

} // namespace KTUI
