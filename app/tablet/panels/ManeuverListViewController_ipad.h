#pragma once

#include "app/screens/map/ManeuverListPane.h"
#include "app/tablet/panels/GuidancePageViewController.h"

/// The second swipe page: every maneuver of the route, over the whole screen.
class ManeuverListViewController_ipad : public GuidancePageViewController {
public:
    ManeuverListViewController_ipad();

    void viewDidAppear(bool animated) override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    void guidanceDidBegin() override { refreshManeuvers(); }
    void guidanceDidEnd() override { m_list->setRoute(nullptr); }

private:
    void refreshManeuvers();

    KTUI::Outlet<ManeuverListPane> m_list{this, "maneuverList"};
};
