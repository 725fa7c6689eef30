#pragma once

#include "KTUI/Label.h"
#include "KTUI/Outlet.h"

namespace KTNav {
class Location;
}

/// The labels in which a screen shows a fix. Hold it as a member; it takes the layout's outlets "latitude",
/// "longitude", "speed" and "altitude".
class PositionLabels {
public:
    explicit PositionLabels(KTUI::Owner& screen);

    /// A single bar counts as none.
    static bool hasSignal();
    /// Without a signal speed and altitude are hidden, and without a network as well so are the coordinates.
    void show(const KTNav::Location& fix);

private:
    KTUI::Outlet<KTUI::Label> m_latitude;
    KTUI::Outlet<KTUI::Label> m_longitude;
    KTUI::Outlet<KTUI::Label> m_speed;
    KTUI::Outlet<KTUI::Label> m_altitude;
};
