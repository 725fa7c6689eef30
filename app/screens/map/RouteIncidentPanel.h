#pragma once

#include "KTNav/traffic/TrafficIncident.h"
#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/PageControl.h"
#include "KTUI/ScrollView.h"

#include <vector>

/// The card that pages through the next traffic incidents of the guided route, over a scale that shows how far ahead
/// each lies. On the phone it covers its superview, and a tap beside the card closes it; on the tablet it stands in
/// the superview's lower right corner.
class RouteIncidentPanel : public KTUI::View {
public:
    static constexpr int kMostIncidents = 5;

    RouteIncidentPanel();

    /// The incidents on the guided route, nearest first.
    KTUI::Callback<std::vector<KTNav::TrafficIncident>()> incidents;
    KTUI::Callback<void()> onClose;

    /// Both read the incidents anew and lay the card out; the first goes back to the nearest.
    void showFirst();
    void update();
    /// Does as update() while the panel is open, except that a swipe in hand finishes first: its end lays the card
    /// out anyway.
    void keepUp();

    void onEvent(int event, long param1, long param2) override;

private:
    struct Form;
    struct Entry;

    static const Form& form();
    std::vector<Entry> readEntries() const;
    float descriptionHeight(const std::vector<Entry>& entries) const;
    void placeCard(float descriptionHeight);
    void updateDistanceGraph(const std::vector<Entry>& entries);
    void updateSwipeViews(const std::vector<Entry>& entries, float descriptionHeight);
    void addPage(const Entry& entry, int position, float descriptionHeight);
    void swipeDidEnd();
    void rerouteAction();

    KTUI::Outlet<KTUI::ImageView> m_background{this, "routeIncidentBackground"};
    KTUI::Outlet<KTUI::View> m_details{this, "routeIncidentDetailsContainer"};
    KTUI::Outlet<KTUI::ScrollView> m_swipeArea{this, "routeIncidentSwipeScrollView"};
    KTUI::Outlet<KTUI::PageControl> m_pageControl{this, "routeIncidentPageControl"};
    KTUI::Outlet<KTUI::View> m_graph{this, "routeIncidentDistanceGraph"};
    KTUI::Outlet<KTUI::Button> m_rerouteButton{this, "routeIncidentRerouteButton"};
    KTUI::Outlet<KTUI::Button> m_closeButton{this, "routeIncidentButton"};
    /// Where the swipe area shows the current incident.
    float m_swipeOffset = 0;
};
