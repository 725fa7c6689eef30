#include "MapScreenFixture.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/location/LocationManager.h"
#include "KTPlatform/Reachability.h"
#include "app/screens/map/ImageDrawing.h"
#include "app/screens/map/ProgressMeterView.h"
#include "app/screens/map/StreetView.h"

namespace Testing {
namespace {

using KTNav::GeoPoint;
using KTNav::Maneuver;
using KTNav::Street;
using KTUI::Point;
using testing::HasSubstr;

constexpr int kNetworkCheckMs = 5000;

class MapOverlays : public MapScreenFixture {
protected:
    void guideFlat(DestinationList stops) {
        PrefsManager::set(PrefIntegerName::DecartaMapStyle, Mode::DecartaRoad);
        guide(attemptTo(std::move(stops)));
    }

    static void setOnline(bool online) {
        using KTPlatform::Reachability::Link;
        KTPlatform::Reachability::setOverride(online ? Link::Broadband : Link::None);
        advance(kNetworkCheckMs);
    }

    void awaitAddress() {
        runUntil([&] { return screen->zibZibAddressString() != "Searching..."; });
    }
};

TEST_F(MapOverlays, TheMapFollowsTheCarUntilItIsDragged) {
    open();
    const Point middle = map().bounds().center();
    receiver.driveAlong({east(150)});
    advance(700);
    const auto arrow = ui.find("arrow_blue.png");
    EXPECT_LE((arrow->center() - middle).length(), 2);
    EXPECT_NEAR(map().displayedHeading(), M_PI / 2, 0.05);
    EXPECT_TRUE(arrow->transform().isIdentity());
    EXPECT_TRUE(ui.find<KTUI::Button>("centerButton")->isSelected());

    ui.drag(middle, middle + Point(120, 0));
    advance(700);
    EXPECT_FALSE(screen->m_autoCenter);
    EXPECT_EQ(map().displayedHeading(), 0);
    EXPECT_NEAR(arrow->center().x, middle.x + 120, 3);
    EXPECT_NEAR(arrow->transform().b, 1, 0.01);

    ui.tap("centerButton");
    advance(200);
    EXPECT_LE((arrow->center() - middle).length(), 2);

    receiver.setAccuracy(400);
    receiver.standAt(receiver.position(), 10);
    EXPECT_FALSE(ui.has("arrow_blue.png"));
    choose("3D");
    EXPECT_TRUE(arrow->isHidden());
}

TEST_F(MapOverlays, EachStopHasItsFlagAlsoOnAScreenOpenedLater) {
    open();
    guideFlat({destinationAt(SampleTown::kPizzeria), destinationAt(SampleTown::kAccentedCafe),
               destinationAt(SampleTown::kMuseum)});
    settle();
    ui.screenshot("map-route");
    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    guidance().resumeGuidancePausedForWaypoint();

    screen = push(std::make_shared<PlainMapScreen>());
    ASSERT_EQ(static_cast<size_t>(screen->stops().getCount()), screen->waypointOverlays().size());
    for (int index = 0; index < screen->stops().getCount(); ++index) {
        EXPECT_LT(screen->stops()[index]->calculateDistance(screen->waypointOverlays()[index]->origin()), 40);
    }
    EXPECT_FALSE(ui.has("marker_stopover_delete.png"));
    screen->stops()[0]->deleteMark = true;
    KTCore::EventManager::broadcastEvent(EVENT_ROUTE_STOPS_EDITED);
    EXPECT_TRUE(ui.has("marker_stopover_delete.png"));
}

TEST_F(MapOverlays, TheDestinationFlagStandsOnItsSideOfTheRoad) {
    launch();
    const auto road = route({north(300)});
    const GeoPoint end = road->getLastPoint();
    const std::pair<uint8_t, GeoPoint> sides[] = {
        {0, end}, {Maneuver::kFlagOnRight, travel(end, 90, 20)}, {Maneuver::kFlagOnLeft, travel(end, 270, 20)}};
    for (const auto& [flag, place] : sides) {
        road->getManeuver(1)->setFlags(Maneuver::kFlagOnLeft | Maneuver::kFlagOnRight, flag);
        EXPECT_LT(RouteFlags::getDestinationPointForRoute(road).calcDistance(place), 0.5);
    }
    EXPECT_FALSE(RouteFlags::getDestinationPointForRoute(nullptr).isValid());
}

TEST_F(MapOverlays, ATapNearAManeuverOfADirectionsListSelectsIt) {
    open();
    PrefsManager::set(PrefIntegerName::BingMapStyleNav, Mode::BingRoad);
    GuidanceAttempt attempt = attemptTo({destinationAt(SampleTown::kShortTrip.to)});
    attempt.manual = true;
    guide(attempt);
    ASSERT_TRUE(guidance().isGuidanceBing());
    map().setZoom(17);
    const Maneuver* turn = map().getRoute()->getManeuver(1);
    // On screen whichever way the map faces.
    screen->m_autoCenter = false;
    map().setCenterPoint(turn->getPoint());
    ui.tapAt(placeOf(turn->getPoint()) + Point(0, -60));
    EXPECT_NE(guidance().currentManeuver(), turn);
    ui.tapAt(placeOf(turn->getPoint()) + Point(0, -30));
    EXPECT_EQ(guidance().currentManeuver(), turn);
}

TEST_F(MapOverlays, TheOfflineNoticeStaysAwayOnceDismissedUntilTheNetworkWasBack) {
    open();
    EXPECT_FALSE(ui.has("networkWarning"));
    setOnline(false);
    ui.tap("No connection");
    advance(2 * kNetworkCheckMs);
    EXPECT_FALSE(ui.has("networkWarning"));
    setOnline(true);
    setOnline(false);
    EXPECT_EQ(ui.find("networkWarning")->size(), KTUI::Size(210, 57));
    screen->setExternalDisplay(true);
    screen->updateActivityIndicator();
    EXPECT_EQ(ui.find("networkWarning")->size(), KTUI::Size(280, 77));
}

TEST_F(MapOverlays, LeavingTheRouteSaysReroutingOrWithoutANetworkOffRoute) {
    open(KTUI::Edition::Phone, false);
    guideFlat({destinationAt(SampleTown::kShortTrip.to)});
    receiver.driveAlong({west(100)});
    server.inject(Service::DdsRoute, Fault::held(), LocalServices::kAlways);
    receiver.driveAlong({north(260)});
    EXPECT_TRUE(ui.has("Rerouting"));
    EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty());
    ui.screenshot("map-rerouting");

    setOnline(false);
    EXPECT_TRUE(ui.has("Off route, no connection"));
    EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty());
    ui.screenshot("map-off-route");
}

TEST_F(MapOverlays, ADoubleTapPicksTheAddressUnderTheCentre) {
    open();
    choose("3D");
    ui.tapAt({300, 300});
    EXPECT_FALSE(screen->zibZibEnabled());
    ui.tapAt({300, 500}, 2);
    EXPECT_EQ(mode(), Mode::BingRoad);
    EXPECT_EQ(screen->m_mapOrientation, MapOrientationNorthUp);
    awaitAddress();
    EXPECT_THAT(screen->zibZibAddressString(), HasSubstr("Main St"));

    // A second drag overtakes the first, whose answer must not show.
    server.inject(Service::BingGeocode, Fault::held(), LocalServices::kAlways);
    ui.drag("mapView", {60, 60});
    ui.drag(placeOf(SampleTown::kHouse.point.as<GeoPoint>()), map().bounds().center());
    EXPECT_EQ(screen->zibZibAddressString(), "Searching...");
    EXPECT_FALSE(screen->m_zibZibAddress);
    server.clearFaults();
    awaitAddress();
    EXPECT_THAT(screen->zibZibAddressString(), HasSubstr("Cedar St"));
    EXPECT_TRUE(screen->m_zibZibAddress);

    screen->zibZibCancelAction();
    EXPECT_FALSE(screen->zibZibEnabled());
    choose("3D");
    EXPECT_EQ(mode(), Mode::Bing3D);
}

TEST_F(MapOverlays, APickingScreenShowsCoordinatesWithoutAnAddressAndMayGoWhileItWaits) {
    open(KTUI::Edition::Phone, false, [](PlainMapScreen& picker) { picker.initAsPicker(); });
    EXPECT_FALSE(screen->m_autoCenter);
    server.inject(Service::BingGeocode, Fault::httpError(500), LocalServices::kAlways);
    screen->mapViewUserChangedCenterDone(map(), {36.5, -122.25});
    awaitAddress();
    EXPECT_EQ(screen->zibZibAddressString(), "36.500000, -122.250000");

    screen->mapViewUserChangedCenterDone(map(), {36.6, -122.25});
    const std::weak_ptr<PlainMapScreen> leaving = screen;
    std::exchange(screen, nullptr)->zibZibCancelAction();
    settle();
    EXPECT_TRUE(leaving.expired());
}

TEST_F(MapOverlays, TheStreetSignAndTheProgressMeterFollowADrive) {
    open(KTUI::Edition::Phone, true);
    // Below the row of the screen's own buttons.
    const auto plate = screen->view()->add<KTUI::View>(KTUI::Rect(8, 50, 400, 46));
    plate->applyStyle("panel");
    const auto street = plate->add<StreetView>(KTUI::Rect(12, 0, 0, 46));
    const auto meter = screen->view()->add<ProgressMeterView>(KTUI::Rect(8, 104, 12, 120));
    EXPECT_TRUE(meter->isHidden());
    guideFlat({destinationAt(SampleTown::kShortTrip.to)});
    driveUntil([&] { return meter->progress() > 0.7F; });
    EXPECT_FALSE(meter->isHidden());
    EXPECT_TRUE(ui.shows("Main St"));

    const auto highway = KTCore::makeRef<Street>();
    highway->addName("I-28", Street::Direction::East, Street::Shield::Interstate, "28");
    KTCore::EventManager::broadcastEvent(KTNav::EVENT_STREET_CHANGED, KTCore::toParam(highway.get()));
    EXPECT_FALSE(street->hasText());
    EXPECT_EQ(street->shieldCount(), 1);
    highway->addName("US-101", Street::Direction::None, Street::Shield::USRoute, "101");
    highway->addName("CA-117", Street::Direction::None, Street::Shield::StateRoute, "117");
    highway->addName("Coast Freeway");
    street->setStreet(highway);
    street->setMaxWidth(250);
    settle();
    ui.screenshot("map-street-sign", 2);
    EXPECT_EQ(street->width(), 250);
    EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty());
}

TEST_F(MapOverlays, AMapOpenedDuringASimulatedDriveShowsAGoodFixAsGood) {
    open();
    GuidanceAttempt simulation = attemptTo({destinationAt(SampleTown::kShortTrip.to)});
    simulation.preflight = true;
    PrefsManager::set(PrefIntegerName::DecartaMapStyle, Mode::DecartaRoad);
    guide(simulation);
    ASSERT_TRUE(guidance().isGuidancePreflight());
    receiver.standAt(receiver.position(), 1);
    ASSERT_TRUE(KTNav::LocationManager::hasUsableSignal());

    // Such as the results of a search made once the simulated car has arrived, where the receiver's fix is shown.
    const auto later = push(std::make_shared<PlainMapScreen>());
    KTNav::Location fix;
    fix.setPoint(receiver.position());
    fix.setAccuracy(5, 5);
    later->updateLocation(&fix);
    ui.settle();
    EXPECT_TRUE(ui.has("arrow_blue.png"));
    EXPECT_FALSE(ui.has("maps_arrow_red.png"));

    // The simulated car keeps its own look whatever the receiver says.
    fix.setType(KTNav::Location::Type::Simulated);
    later->updateLocation(&fix);
    ui.settle();
    EXPECT_TRUE(ui.has("maps_arrow_blue_s.png"));
    EXPECT_FALSE(ui.has("arrow_blue.png"));
}

TEST_F(MapOverlays, ACarWithoutACourseFacesTheWayItsRouteLeavesAfterASimulatedDrive) {
    open(KTUI::Edition::Phone, true);
    receiver.standAt(SampleTown::kCentre.as<GeoPoint>());
    GuidanceAttempt simulation = attemptTo({destinationAt(SampleTown::kShortTrip.to)});
    simulation.preflight = true;
    guide(simulation);
    ASSERT_TRUE(map().is3D());
    // The receiver goes on reporting the standing car meanwhile.
    constexpr int kSimulatedDriveSeconds = 20;
    receiver.standAt(receiver.position(), kSimulatedDriveSeconds);

    // New Destination while the simulation runs: the trip starts from the car, which stands without a course.
    guide(attemptTo({destinationAt(SampleTown::kMuseum)}));
    ASSERT_FALSE(guidance().isGuidancePreflight());
    // Long enough for the map to have turned.
    constexpr int kStandingSeconds = 3;
    receiver.standAt(receiver.position(), kStandingSeconds);
    const KTNav::Route* route = guidance().currentRoute();
    ASSERT_TRUE(route);
    KTNav::Route::Position here;
    route->snapTo(receiver.position(), nullptr, KTNav::kNoHeading, KTNav::Route::kWholeRoute, &here);
    const double away = route->getSegmentStartPoint(here.segment).calcAzimuth(route->getSegmentEndPoint(here.segment));
    EXPECT_NEAR(std::remainder(map().displayedHeading() - away, 2 * M_PI), 0, 0.05);
    EXPECT_NEAR(std::remainder(map().indicatorRotation() - away, 2 * M_PI), 0, 0.05);
    awaitTiles();
    ui.screenshot("map-3d-standing-start");
}

TEST_F(MapOverlays, ALetterIsWrittenBelowTheMiddleOfATintedMarker) {
    const KTUI::Image marker = KTUI::Image::named("location_2d.png").multiplied(KTUI::Color::rgb(0xFF0000));
    const KTUI::Bitmap lettered = drawText(marker, "T", {22, 24}).bitmap();
    EXPECT_GT(lettered.colorAt(22, 30).green, 0.8);
    EXPECT_EQ(lettered.colorAt(22, 14), KTUI::Color::rgb(0xFF0000));
    EXPECT_EQ(lettered.alphaAt(1, 1), 0);
}

} // namespace
} // namespace Testing
