#pragma once

#include "KTNav/route/Route.h"
#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/Outlet.h"

/// The next maneuver, large enough to be read at a glance: its arrow, the way to it, its kind and its street.
class ManeuverPane : public KTUI::View {
public:
    ManeuverPane();

    void show(const KTNav::Maneuver& maneuver, const KTNav::Route* route);
    /// The maneuver's arrow, or the sign of the stop or the destination that has been reached.
    void showIcon(const KTNav::Maneuver& maneuver);
    void showDistance(double metres);
    void showArrival();
    void clear();

private:
    KTUI::Outlet<KTUI::ImageView> m_turn{this, "maneuverTurn"};
    KTUI::Outlet<KTUI::Label> m_distance{this, "maneuverDistanceString"};
    KTUI::Outlet<KTUI::Label> m_description{this, "maneuverDescription"};
    KTUI::Outlet<KTUI::Label> m_streetName{this, "maneuverStreetName"};
};
