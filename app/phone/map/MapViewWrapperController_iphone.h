#pragma once

#include "app/screens/map/MapViewWrapperController.h"

/// The phone's controls for the tool that picks a point: the flag at the map's centre, and a panel with its address.
/// Select and Cancel are in the title bar in portrait, and in the panel in landscape.
class MapViewWrapperController_iphone : public MapViewWrapperController {
public:
    using MapViewWrapperController::MapViewWrapperController;

    /// Also has the title bar follow.
    void updateLayout() override;
    void updateAutoCenter() override;
    void setZibZibEnabled(bool enabled) override;
    void setZibZibAddressString(const std::string& text) override;
    /// Hands on the address of the picked point, or the point itself while it has none.
    void zibZibSelectAction() override;
    void nextAction() override { zibZibSelectAction(); }
    void cancelAction() override { zibZibCancelAction(); }

    /// Whether a point of the screen's view lies on the panel's Select or Cancel button.
    bool pointInside(KTUI::Point point);

protected:
    void viewDidLoad() override;
    /// Stands the flag on the map's centre, wherever the centre offsets put that.
    void placeZibZibFlag();

private:
    KTUI::Outlet<KTUI::View> m_zibZibOverlay{this, "zibZibOverlay"};
    KTUI::Outlet<KTUI::View> m_zibZibControlPanel{this, "zibZibControlPanel"};
    KTUI::Outlet<KTUI::View> m_zibZibHelpPanel{this, "zibZibHelpPanel"};
    KTUI::Outlet<KTUI::Button> m_zibZibSelectButton{this, "zibZibSelectButton"};
    KTUI::Outlet<KTUI::Button> m_zibZibCancelButton{this, "zibZibCancelButton"};
    KTUI::Outlet<KTUI::Label> m_zibZibAddressLabel{this, "zibZibAddressLabel"};
    KTUI::Outlet<KTUI::ImageView> m_zibZibFlag{this, "zibZibFlag"};
};
