#include "MapScreenFixture.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/providers/inrix/InrixTokenService.h"
#include "KTNav/traffic/TrafficManager.h"
#include "app/screens/map/IncidentBubble.h"
#include "app/screens/map/IncidentSigns.h"
#include "app/screens/map/RouteIncidentPanel.h"

namespace Testing {
namespace {

using KTCore::DateTime;
using KTNav::GeoPoint;
using KTNav::TrafficIncident;
using KTUI::Point;
using testing::ElementsAre;

class MapIncidents : public MapScreenFixture {
protected:
    void showTraffic(int zoom) {
        map().setZoom(zoom);
        choose("Traffic");
        settle();
    }

    std::vector<std::shared_ptr<IncidentOverlay>> signs() const {
        std::vector<std::shared_ptr<IncidentOverlay>> found;
        for (const auto& overlay : map().overlays()) {
            if (const auto sign = std::dynamic_pointer_cast<IncidentOverlay>(overlay)) {
                found.push_back(sign);
            }
        }
        return found;
    }

    /// Has the traffic service report that many incidents, a step apart from a point eastwards.
    void reportIncidents(int count, const GeoPoint& first, double stepMetres) {
        // An earlier test in this process may have left the address of its own server.
        KTNav::InrixTokenService::reset();
        KTNav::TrafficManager::setContext(KTNav::Context::Type::Inrix);
        std::string reply = "<Inrix statusId='0'><Incidents>";
        for (int index = 0; index < count; ++index) {
            const GeoPoint point = travel(first, 90, index * stepMetres);
            reply += "<Incident severity='2' eventCode='201' startTime='2024-06-15T11:30:00Z' latitude='" +
                     std::to_string(point.getLatitude()) + "' longitude='" + std::to_string(point.getLongitude()) +
                     "'><FullDesc>Hold-up " + std::to_string(index + 1) + "</FullDesc></Incident>";
        }
        server.inject(Service::InrixTraffic, Fault::reply(reply + "</Incidents></Inrix>"), LocalServices::kAlways);
    }
};

TrafficIncident incidentAt(const char* description, double metresNorth, double metresEast) {
    TrafficIncident incident;
    incident.m_description = description;
    incident.m_point = {KTNav::GeoMath::metersToDegrees(metresNorth), KTNav::GeoMath::metersToDegrees(metresEast)};
    return incident;
}

std::vector<std::string> grouped(const IncidentSigns::Incidents& incidents, int zoom) {
    std::vector<std::string> groups;
    for (const auto& members : IncidentSigns::group(incidents, zoom, 1)) {
        groups.emplace_back();
        for (const TrafficIncident& incident : members) {
            groups.back() += incident.m_description.str();
        }
    }
    return groups;
}

TEST(IncidentGroups, EachIncidentJoinsOneGroupByItsFirstMember) {
    const IncidentSigns::Incidents row = {incidentAt("C", 12000, 0), incidentAt("A", 0, 0), incidentAt("B", 8000, 0)};
    EXPECT_THAT(grouped(row, 9), ElementsAre("AB", "C"));
    EXPECT_THAT(grouped(row, 10), ElementsAre("A", "BC"));
    EXPECT_THAT(grouped({incidentAt("A", 0, 0), incidentAt("B", 10, 12000), incidentAt("C", 20, 6000)}, 9),
                ElementsAre("AC", "B"));

    TrafficIncident fresher = incidentAt("B", 0, 0);
    fresher.m_updateTime = DateTime(kStartDate);
    EXPECT_THAT(grouped({incidentAt("C", 0, 0), incidentAt("A", 0, 0), fresher}, 17), ElementsAre("BAC"));
}

TEST_F(MapIncidents, TheirAgeIsToldInTheLargestWholeUnit) {
    launch();
    const std::pair<int, const char*> ages[] = {
        {-500, "0 minutes"}, {3599, "59 minutes"}, {3600, "1 hours"}, {86399, "23 hours"}, {200000, "2 days"}};
    for (const auto& [seconds, words] : ages) {
        TrafficIncident incident;
        incident.m_startTime = DateTime(DateTime::getCurrent().getAbsoluteTime() - seconds);
        EXPECT_EQ(IncidentSigns::incidentTimeString(incident), std::string("Last updated ") + words + " ago");
    }
}

TEST_F(MapIncidents, SignsShowOnlyOnATrafficMapThatIsCloseEnough) {
    open();
    showTraffic(14);
    EXPECT_EQ(signs().size(), static_cast<size_t>(SampleTown::kIncidentCount));
    map().setZoom(9);
    ui.tap("zoomOutButton");
    EXPECT_TRUE(signs().empty());
    ui.tap("zoomInButton");
    EXPECT_EQ(signs().size(), 1U);
    choose("Road");
    EXPECT_TRUE(signs().empty());

    PrefsManager::set(PrefBooleanName::ShowTrafficIncidents, false);
    choose("Traffic");
    EXPECT_TRUE(signs().empty());
}

TEST_F(MapIncidents, ATapOpensTheBubbleOverTheSignAndInsideTheMap) {
    const auto roadWorks = SampleTown::kRoadWorks.as<GeoPoint>();
    const LogCapture log;
    lookAtEverywhere("map-incident", [&] {
        showTraffic(15);
        ui.drag("mapView", Point(30, 100) - placeOf(roadWorks));
        ui.tapAt(placeOf(roadWorks));
        EXPECT_TRUE(ui.shows("Road works on Broadway"));
        const KTUI::Rect bubble = ui.find("incidentDetailsContainer")->frame();
        EXPECT_EQ(bubble.intersection(map().bounds()), bubble);
        EXPECT_NEAR(placeOf(roadWorks).x, flow().isTablet() || flow().isLandscape() ? 102 : 66, 2);
        EXPECT_NEAR(bubble.x + ui.find("incidentDetailsMid")->center().x, placeOf(roadWorks).x, 2);
        EXPECT_NEAR(bubble.bottom(), placeOf(roadWorks).y - 16, 2);
    });
    ui.tapAt({20, 400});
    EXPECT_FALSE(ui.has("incidentDetailsContainer"));
    EXPECT_THAT(log.text(), testing::HasSubstr("\nSelected incident Road works on Broadway between"));
}

TEST_F(MapIncidents, AGroupIsPagedUnlessZoomingInWouldSplitIt) {
    const GeoPoint spot = travel(SampleTown::kCentre.as<GeoPoint>(), 180, 40);
    open(KTUI::Edition::Phone, false);
    reportIncidents(6, spot, 0.5);
    showTraffic(15);
    ASSERT_EQ(signs().size(), 1U);
    ui.tapAt(placeOf(spot));
    EXPECT_TRUE(ui.has("Zoom in to see these incidents"));
    ui.screenshot("map-incidents-too-many");

    while (map().canZoomIn()) {
        screen->zoomInAction();
    }
    ui.tapAt(placeOf(spot));
    const auto pages = ui.find<KTUI::PageControl>("incidentDetailsPageControl");
    EXPECT_EQ(pages->numberOfPages(), 6);
    ui.swipe("incidentDetailsScrollView", {-100, 0});
    EXPECT_EQ(pages->currentPage(), 1);
    ui.tap(pages);
    EXPECT_TRUE(ui.has("Hold-up 3"));
    EXPECT_FALSE(ui.has("Hold-up 2"));
    settle();
    ui.screenshot("map-incidents-paged");
}

TEST_F(MapIncidents, ThePanelListsOnlyWhatLiesOnTheRoute) {
    lookAtEverywhere("map-route-incidents", [&] {
        guidance().stopGuidance();
        receiver.standAt(SampleTown::kFreewayTrip.from.as<GeoPoint>());
        showTraffic(13);
        screen->incidentAction();
        EXPECT_TRUE(ui.has("No incidents to report"));
        ui.tap("routeIncidentButton");
        EXPECT_FALSE(ui.has("routeIncidentContainer"));

        PrefsManager::set(PrefIntegerName::DecartaMapStyle, Mode::DecartaTraffic);
        guide(attemptTo({destinationAt(SampleTown::kFreewayTrip.to)}));
        settle();
        screen->incidentAction();
        EXPECT_TRUE(ui.shows("Traffic in 2."));
        EXPECT_TRUE(ui.shows("Accident on I-28"));
        EXPECT_EQ(ui.find<KTUI::PageControl>("routeIncidentPageControl")->numberOfPages(), 1);
    });
    guidance().stopGuidance();
    EXPECT_FALSE(ui.has("routeIncidentContainer"));
}

TEST_F(MapIncidents, ThePanelSwipesThroughTheNearestFive) {
    open(KTUI::Edition::Phone, false);
    reportIncidents(7, travel(SampleTown::kCentre.as<GeoPoint>(), 270, 300), 40);
    guide(attemptTo({destinationAt(SampleTown::kShortTrip.to)}));
    showTraffic(15);
    EXPECT_EQ(screen->routeIncidentCount(), RouteIncidentPanel::kMostIncidents);
    screen->incidentAction();
    const auto swipe = [&](float points) { ui.swipe("routeIncidentSwipeScrollView", {points, 0}); };
    swipe(100);
    EXPECT_TRUE(ui.has("Hold-up 7"));
    swipe(-100);
    EXPECT_TRUE(ui.has("Hold-up 6"));
    for (int more = 0; more < 5; ++more) {
        swipe(-100);
    }
    EXPECT_TRUE(ui.has("Hold-up 3"));
    swipe(100);
    EXPECT_TRUE(ui.has("Hold-up 4"));

    ui.tapAt({100, 40});
    EXPECT_FALSE(ui.has("routeIncidentContainer"));
}

TEST_F(MapIncidents, ASwipeInHandOutlastsFreshIncidents) {
    constexpr int kFrameMs = 16;
    constexpr int kFewerIncidents = 3;
    open(KTUI::Edition::Phone, false);
    const GeoPoint first = travel(SampleTown::kCentre.as<GeoPoint>(), 270, 300);
    reportIncidents(7, first, 40);
    guide(attemptTo({destinationAt(SampleTown::kShortTrip.to)}));
    showTraffic(15);
    screen->incidentAction();
    const auto swipeArea = ui.find<KTUI::ScrollView>("routeIncidentSwipeScrollView");
    const Point from = swipeArea->convertTo(swipeArea->bounds(), nullptr).center();
    // Past the middle, so that the page turns though the finger rests before it lifts.
    const Point towardsTheNext(-swipeArea->width() * 2 / 3, 0);
    ui.window().sendTouch(0, KTUI::TouchPhase::Began, from);
    advance(kFrameMs);
    ui.window().sendTouch(0, KTUI::TouchPhase::Moved, from + towardsTheNext);
    ASSERT_TRUE(swipeArea->isDragging());
    const Point held = swipeArea->contentOffset();

    server.clearFaults();
    reportIncidents(kFewerIncidents, first, 40);
    KTCore::EventManager::broadcastEvent(KTNav::EVENT_TRAFFIC_CONTEXT_CHANGED,
                                         static_cast<long>(KTNav::Context::Type::Inrix));
    ASSERT_TRUE(ui.waitUntil([&] { return screen->routeIncidentCount() == kFewerIncidents; }));
    EXPECT_EQ(swipeArea->contentOffset(), held);
    EXPECT_TRUE(swipeArea->isDragging());

    ui.window().sendTouch(0, KTUI::TouchPhase::Ended, from + towardsTheNext);
    ui.settle();
    EXPECT_EQ(ui.find<KTUI::PageControl>("routeIncidentPageControl")->numberOfPages(), kFewerIncidents);
    EXPECT_EQ(ui.find<KTUI::PageControl>("routeIncidentPageControl")->currentPage(), 1);
}

} // namespace
} // namespace Testing
