#pragma once

#include "KTNav/route/Route.h"
#include "app/screens/map/ProgressMeterView.h"
#include "app/tablet/panels/GuidancePageViewController.h"

namespace KTNav {
class GuidanceInfo;
}

/// The first swipe page: the next turn over the whole screen, above what remains of the trip. In manual guidance it
/// steps through the maneuvers. While no guidance runs, it is where the navigation buttons lead.
class ManeuverViewController_ipad : public GuidancePageViewController {
public:
    ManeuverViewController_ipad();

    /// "2 hr 1 min", "59 min" or "~1 min".
    static std::string formatRemainingTime(int seconds);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool /*animated*/) override { followProgress(false); }
    void viewDidDisappear(bool /*animated*/) override { followProgress(false); }
    void onEvent(int event, long param1, long param2) override;
    void nextAction() override;

protected:
    void viewDidLoad() override;
    void guidanceDidBegin() override;
    void guidanceDidEnd() override;
    void resumeAction() override;

private:
    void prevAction();
    void followProgress(bool follow);
    void showPresentState();
    void showDestinationName();
    void updateManeuver(KTNav::Maneuver* maneuver);
    void updateManeuverIcon();
    void updateGuidanceInfo(const KTNav::GuidanceInfo* info);
    void showArrival();
    void clearTripData();
    void showSteppingButtons(bool show);

    KTUI::Outlet<KTUI::Button> m_nextManeuverButton{this, "nextManeuverButton"};
    KTUI::Outlet<KTUI::Button> m_prevManeuverButton{this, "prevManeuverButton"};
    KTUI::Outlet<ProgressMeterView> m_progressMeter{this, "progressMeter"};
    KTUI::Outlet<KTUI::Label> m_maneuverDescription{this, "maneuverDescription"};
    KTUI::Outlet<KTUI::Label> m_maneuverDistanceString{this, "maneuverDistanceString"};
    KTUI::Outlet<KTUI::Label> m_maneuverStreetName{this, "maneuverStreetName"};
    KTUI::Outlet<KTUI::ImageView> m_maneuverTurn{this, "maneuverTurn"};
    KTUI::Outlet<KTUI::Label> m_arrivalTime{this, "arrivalTime"};
    KTUI::Outlet<KTUI::Label> m_remainingTime{this, "remainingTime"};
    KTUI::Outlet<KTUI::Label> m_remainingDistance{this, "remainingDistance"};
    KTUI::Outlet<KTUI::Label> m_destinationName{this, "destinationName"};
    KTUI::Outlet<KTUI::Label> m_simulationLabel{this, "simulationLabel"};
    KTCore::ObjectRef<KTNav::Maneuver> m_currentManeuver;
};
