#pragma once

#include "KTNav/route/Maneuver.h"
#include "KTUI/ImageView.h"
#include "KTUI/Outlet.h"
#include "app/screens/map/StreetView.h"

#include <string>
#include <vector>

/// The plate at the foot of the map: the lanes of the coming maneuver, or else the street that the user is on. It
/// chooses its width and keeps to the middle of its superview.
class StreetLanePanel : public KTUI::View {
public:
    StreetLanePanel();

    /// Null, or a maneuver with one lane, takes the lanes away. The same lanes again cost nothing.
    void showLanes(const KTNav::Maneuver* maneuver);
    bool showsLanes() const { return !m_laneImages.empty(); }
    /// Null takes the sign away. Lanes go before it.
    void showStreet(const KTNav::Street* street);
    bool showsStreet() const { return !m_streetSignPane->isHidden(); }
    void setLook(bool isNight, bool isExternal);

    /// The name of each lane's picture, from the left.
    static std::vector<std::string> laneImagesFor(const KTNav::Maneuver& maneuver);

private:
    void rebuildLanes();
    void centerWithWidth(float newWidth);

    KTUI::Outlet<KTUI::View> m_streetSignPane{this, "currentStreetSignPane"};
    KTUI::Outlet<KTUI::ImageView> m_streetSignBackground{this, "currentStreetSignBackgroundImage"};
    KTUI::Outlet<StreetView> m_streetPane{this, "streetPane"};
    KTUI::Outlet<KTUI::View> m_laneAssistPane{this, "laneAssistPane"};
    KTUI::Outlet<KTUI::View> m_laneContainer{this, "laneContainer"};
    std::vector<std::string> m_laneImages;
};
