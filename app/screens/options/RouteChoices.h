#pragma once

#include "app/screens/base/ManagedViewController.h"

class Destination;

/// A screen's choices between driving and walking, and between voice and silent guidance. They are kept in the
/// preferences RoutePedestrian and RouteManual.
///
/// Hold it as a member. It takes the layout's outlets "drivingButton", "walkingButton", "realtimeNavButton" and
/// "basicNavButton", and serves "drivingAction", "walkingAction", "realtimeNavAction" and "basicNavAction".
class RouteChoices {
public:
    explicit RouteChoices(ManagedViewController& screen);

    /// For viewDidLoad(). Every screen opens on voice guidance.
    void load();
    bool walking() const { return m_walking; }
    /// Starts guidance as chosen; while a stop could be added, asks first. It does not click.
    void navigateTo(Destination* destination) const;
    /// Starts a simulated drive, which is never silent. It does not click.
    static void simulate(Destination* destination, bool walking);

private:
    void chooseWalking(bool walking);
    void chooseManual(bool manual);
    void syncButtons();

    KTUI::Outlet<KTUI::Button> m_drivingButton;
    KTUI::Outlet<KTUI::Button> m_walkingButton;
    KTUI::Outlet<KTUI::Button> m_realtimeNavButton;
    KTUI::Outlet<KTUI::Button> m_basicNavButton;
    bool m_manual = false;
    bool m_walking = false;
};
