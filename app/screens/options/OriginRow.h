#pragma once

#include "KTNav/geo/GeoPoint.h"
#include "app/screens/base/ManagedViewController.h"

/// The row of a screen that shows where a planned route starts, and opens the choice of another origin.
///
/// Hold it as a member. It takes the layout's outlets "selectOriginButton" and "originLabel", which lies over the
/// button, and serves "selectOriginAction".
class OriginRow {
public:
    explicit OriginRow(ManagedViewController& screen);

    /// A new plan starts where the user is. The origin of a running guidance stays.
    static void forgetOriginUnlessGuiding();
    /// The origin's point, or else the active position.
    static KTNav::GeoPoint getStartPoint();

    /// For viewDidLoad().
    void load();
    /// For EVENT_ORIGIN_CHANGED, and whenever the screen comes back.
    void setOriginLabel();

private:
    void selectOriginAction();
    void highlight(bool highlighted);

    ManagedViewController& m_screen;
    KTUI::Outlet<KTUI::Button> m_selectOriginButton;
    KTUI::Outlet<KTUI::Label> m_originLabel;
};
