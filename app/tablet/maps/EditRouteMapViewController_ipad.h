#pragma once

#include "app/screens/map/LocationMapViewController.h"

/// The right pane beside the list of the route's stops. A touch on a flag marks or unmarks its stop, as one on its row
/// does, and "Delete Stops" has the route calculated without those that are marked. No mark outlives the screen.
class EditRouteMapViewController_ipad : public LocationMapViewController {
public:
    EditRouteMapViewController_ipad();
    ~EditRouteMapViewController_ipad() override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void updateLayout() override;
    void onEvent(int event, long param1, long param2) override;
    void mapViewProcessTap(KTNav::UIMapView& mapView, const KTUI::Touch& touch) override;
    void nextAction() override;
    void backAction() override;

    /// Fits the map around the stops and the user.
    void zoomToEncompassResults();

protected:
    void viewDidLoad() override;

private:
    bool m_wasFitted = false;
};
