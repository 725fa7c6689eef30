#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/Outlet.h"
#include "KTUI/Timer.h"
#include "app/screens/base/ScrollingLabel.h"

namespace KTNav {
class GuidanceInfo;
class Maneuver;
} // namespace KTNav
class Destination;
struct ManeuverDistance;

/// The small guidance panel of title bars and map screens: the next maneuver, a line of trip data that changes every
/// few seconds, and the arrival. A tap repeats the spoken instruction. It follows guidance by itself, also when it is
/// made in the middle of a drive, so its owner only places it.
class CompactNavView : public KTUI::View {
public:
    /// Where the panel is to lie. It starts with the size that suits the place.
    enum class Kind {
        PortraitView,
        LandscapeView,
        ManualLandscapeView,
        TitleCycleView,
        TitleView,
        TabletView,
        IpadMapView,
        ExternalDisplay,
        ManualExternalDisplay,
        ExternalTouchDisplay,
        ManualExternalTouchDisplay,
    };

    explicit CompactNavView(Kind kind);

    /// Hides the arrival and starts the data line.
    void beginGuidance();
    /// Both stop the data line and leave the texts. Neither is needed before the panel is dropped.
    void clearNavigation() { releaseTimer(); }
    void releaseTimer() { m_cycleTimer.stop(); }
    /// Null changes nothing.
    void updateManeuver(const KTNav::Maneuver* maneuver);
    void updateGuidance(const KTNav::GuidanceInfo* info);
    void arrived();
    void arrivedWaypoint();
    void clearForArrived();
    void updateCycleData();
    void updateOrientation();
    void onDemandAction();

    /// Over a full-screen map in portrait, the data line goes under the street.
    bool isMapExpandedView() const { return m_isMapExpandedView; }
    void setIsMapExpandedView(bool expanded);

    void layoutSubviews() override;
    void onEvent(int event, long param1, long param2) override;

private:
    void showWhatFollows(const KTNav::Maneuver& maneuver);
    void showManualStep(const KTNav::Maneuver& maneuver);
    void showDistance(const ManeuverDistance& distance);
    void showArrival(const char* image, const char* heading, const Destination* destination);
    void catchUpWithGuidance();
    /// Shows each fade only over a text that runs on past its label.
    void updateMarquee();
    void onCycleTimer();

    KTUI::Outlet<KTUI::ImageView> m_turnImage{this, "turnImage"};
    KTUI::Outlet<KTUI::Label> m_turnHeading{this, "turnHeading"};
    KTUI::Outlet<KTUI::Label> m_turnDistance{this, "turnDistance"};
    KTUI::Outlet<KTUI::Label> m_turnUnits{this, "turnUnits"};
    KTUI::Outlet<KTUI::View> m_dataContainer{this, "dataContainer"};
    KTUI::Outlet<KTUI::Label> m_streetNameHeading{this, "streetNameHeading"};
    KTUI::Outlet<ScrollingLabel> m_streetNameLabel{this, "streetNameLabel"};
    KTUI::Outlet<KTUI::ImageView> m_marqueeFade{this, "marqueeFade"};
    KTUI::Outlet<KTUI::Label> m_cycleHeading{this, "cycleHeading"};
    KTUI::Outlet<KTUI::Label> m_cycleData{this, "cycleData"};
    KTUI::Outlet<KTUI::Label> m_cycleLabelExpanded{this, "cycleLabelExpanded"};
    KTUI::Outlet<KTUI::View> m_arrivalView{this, "arrivalView"};
    KTUI::Outlet<KTUI::ImageView> m_arrivalDestImage{this, "arrivalDestImage"};
    KTUI::Outlet<KTUI::View> m_arrivalDataContainer{this, "arrivalDataContainer"};
    KTUI::Outlet<KTUI::Label> m_destinationHeading{this, "destinationHeading"};
    KTUI::Outlet<ScrollingLabel> m_destinationLabel{this, "destinationLabel"};
    KTUI::Outlet<KTUI::ImageView> m_arrivalMarqueeFade{this, "arrivalMarqueeFade"};

    KTUI::Timer m_cycleTimer{this};
    int m_cycleCount = 0;
    bool m_isMapExpandedView = false;
};
