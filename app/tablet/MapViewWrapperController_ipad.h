#pragma once

#include "app/screens/map/MapViewWrapperController.h"

/// The tablet's map screen: it shows the tool that picks a point as a flag in the middle of the map and a panel below,
/// and hands the choice to the flow controller. A layout that offers the tool includes "ZibZibTool_ipad" in its
/// "mapViewContainer"; any other needs none of its outlets.
class MapViewWrapperController_ipad : public MapViewWrapperController {
public:
    using MapViewWrapperController::MapViewWrapperController;

    void setZibZibEnabled(bool enabled) override;
    void setZibZibAddressString(const std::string& text) override;
    void zibZibSelectAction() override;
    /// Selects, on a screen that only picks.
    void nextAction() override { zibZibSelectAction(); }
    void updateAutoCenter() override;

protected:
    void viewDidLoad() override;
    /// Places the panel and the flag, and shows them while the tool is on.
    void updateZibZibPanel();

    /// The map has only the left half of the screen.
    bool m_isMapViewNarrow = false;

private:
    void layOutZibZibPanel();
    void placeZibZibFlag();

    KTUI::Outlet<KTUI::View> m_zibZibControlPanel{this, "zibZibControlPanel"};
    KTUI::Outlet<KTUI::View> m_zibZibAddressPanel{this, "zibZibAddressPanel"};
    KTUI::Outlet<KTUI::Button> m_zibZibSelectButton{this, "zibZibSelectButton"};
    KTUI::Outlet<KTUI::Button> m_zibZibCancelButton{this, "zibZibCancelButton"};
    KTUI::Outlet<KTUI::Label> m_zibZibAddressLabel{this, "zibZibAddressLabel"};
    KTUI::Outlet<KTUI::ImageView> m_zibZibFlag{this, "zibZibFlag"};
};
