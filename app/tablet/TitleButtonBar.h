#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"

#include "app/tablet/GlobeView_ipad.h"

/// The row of buttons along the top of the tablet. The title container tells it what to show. Every press is announced
/// with EVENT_TITLE_BAR_ACTION and goes on to the flow controller, the active map screen or guidance.
class TitleButtonBar : public KTUI::View {
public:
    TitleButtonBar();

    /// The music button was pressed. Every other button closes the music panel.
    KTUI::Callback<void()> onIpodAction;

    void setTitle(const std::string& title) { m_titleLabel->setText(title); }
    /// Suits the Map/Search button and the map options button to the flow controller's active screen.
    void followActiveScreen();
    /// Shows the start or the stop picture, as guidance stands.
    void updateNavButton();
    /// Brings the globe up to date and tells whether it shows a weak signal.
    bool updateGlobe();

    void setZoomInEnabled(bool enabled) { m_zoomInButton->setEnabled(enabled); }
    void setZoomOutEnabled(bool enabled) { m_zoomOutButton->setEnabled(enabled); }
    /// An orientation that is not known shows as north-up.
    void setMapOrientation(int orientation, bool autoCenter);
    void setMapOptionsOpen(bool open);
    void setIpodShown(bool shown) { m_ipodButton->setSelected(shown); }

    /// Closes whatever gives way to a press in the title bar, such as a modal web page.
    static void announceAction();

private:
    void mapAction() const;

    KTUI::Outlet<KTUI::Button> m_mapButton{this, "mapButton"};
    KTUI::Outlet<KTUI::Label> m_titleLabel{this, "middleBarTitle_title"};
    KTUI::Outlet<KTUI::Button> m_zoomInButton{this, "middleBarMap_zoomInButton"};
    KTUI::Outlet<KTUI::Button> m_zoomOutButton{this, "middleBarMap_zoomOutButton"};
    KTUI::Outlet<KTUI::Button> m_autoCenterButton{this, "middleBarMap_autoCenterButton"};
    KTUI::Outlet<KTUI::Button> m_mapOptionsButton{this, "middleBarMap_mapOptionsButton"};
    KTUI::Outlet<KTUI::Button> m_mapSelectorButton{this, "mapSelectorButton"};
    KTUI::Outlet<KTUI::Button> m_ipodButton{this, "ipodButton"};
    KTUI::Outlet<KTUI::Button> m_navButton{this, "navButton"};
    KTUI::Outlet<GlobeView_ipad> m_globe{this, "globe"};
    bool m_currentScreenIsHome = false;
};
