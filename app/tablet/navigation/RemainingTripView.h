#pragma once

#include "KTUI/Label.h"
#include "KTUI/Outlet.h"
#include "KTUI/Timer.h"

/// What is left of the trip: the distance, the time of arrival and the time to go in turn, and the direction of travel.
class RemainingTripView : public KTUI::View {
public:
    RemainingTripView();

    /// Starts with the time of arrival.
    void startCycle();
    void stopCycle() { m_cycleTimer.stop(); }
    bool isCycling() const { return m_cycleTimer.isRunning(); }
    /// Shows what the guidance engine knows now.
    void update();

private:
    KTUI::Outlet<KTUI::Label> m_distanceRemaining{this, "distanceRemaining"};
    KTUI::Outlet<KTUI::Label> m_timeRemainingTitle{this, "timeRemainingTitle"};
    KTUI::Outlet<KTUI::Label> m_timeRemaining{this, "timeRemaining"};
    KTUI::Outlet<KTUI::Label> m_heading{this, "heading"};
    KTUI::Timer m_cycleTimer{this};
    bool m_showsArrivalTime = true;
};
