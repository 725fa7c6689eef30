#include "app/core/Utilities.h"
#include "app/phone/map/MapViewController.h"
#include "app/phone/tests/edition/PhoneFixture.h"
#include "app/screens/base/ScrollingLabel.h"
#include "app/stores/PrefsManager.h"

#include <cmath>
#include <numbers>

namespace Testing {
namespace {

using namespace SampleTown;
using testing::HasSubstr;

class FirstPhoneJourney : public PhoneFixture, public testing::WithParamInterface<bool> {};

TEST_P(FirstPhoneJourney, LeadsFromTheFirstLaunchToTheArrival) {
    const auto step = [&](const std::string& name) { shoot("phone-first-" + name + (GetParam() ? "-turned" : "")); };
    usePhone(GetParam());
    launch();
    EXPECT_TRUE(ui.has("versionNumber"));
    ui.screenshot(GetParam() ? "phone-splash-turned" : "phone-splash");
    ASSERT_TRUE(ui.waitFor("agreeButton"));
    step("1-disclaimer");
    ui.tap("agreeButton");
    step("2-account");
    ui.tap("anonymousButton");
    ASSERT_TRUE(ui.waitFor("Maybe Later"));
    ui.tap("Maybe Later");
    setNight(false);
    receiver.standAt(kCentre.as<KTNav::GeoPoint>());

    ui.tap("Search");
    ui.type("Maritime\n");
    ASSERT_TRUE(ui.waitFor(kMuseum.name));
    step("3-results");
    ui.tap(kMuseum.name);
    step("4-destination");
    ui.tap(GetParam() ? "nextButton" : "titleNextButton");
    withoutFrames([this] { ui.waitUntil([this] { return ui.has("trafficOptIn") && !ui.has("Calculating Route"); }); });
    step("5-opt-in");
    ui.tap("okButton");
    driveFor(3);
    step("6-guidance");

    driveToSee("You have arrived at your destination:");
    withoutFrames([this] { ui.waitUntil([this] { return hasHeard("You have arrived"); }); });
    EXPECT_THAT(heard(), HasSubstr("turn"));
    step("7-arrived");
    chooseFromMenu("Stop Navigation");
    EXPECT_FALSE(ui.has("compactNav"));
    EXPECT_FALSE(guidance().isGuidanceActive());
}

INSTANTIATE_TEST_SUITE_P(Held, FirstPhoneJourney, testing::Bool(),
                         [](const auto& held) { return held.param ? "Sideways" : "Upright"; });

using PhoneJourney = PhoneFixture;

TEST_F(PhoneJourney, ShowsGuidanceInTheTitleAndGivesTheIdleMapTheWholeScreen) {
    startByDay(kFreewayTrip.from);
    setOut(attemptTo({destinationAt(kFreewayTrip.to)}));
    EXPECT_TRUE(ui.has("titleCycle"));
    ui.tap("menuButton");
    EXPECT_TRUE(ui.has("titleNav"));
    look("guided-menu");
    ui.tap("menuButton");

    driveFor(static_cast<int>(MapViewController::kExpandSeconds) + 1);
    EXPECT_FALSE(ui.has("menuButton"));
    look("guided-expanded");
    // Tab goes round the stops of the screen until it is back at the first.
    const auto tabsTo = [&](const std::string& name) {
        ui.press(KTUI::Key::Tab);
        const KTUI::Control* first = ui.window().focusedControl();
        for (const KTUI::Control* here = first; here;) {
            if (here->name() == name) {
                return true;
            }
            ui.press(KTUI::Key::Tab);
            here = ui.window().focusedControl();
            here = here == first ? nullptr : here;
        }
        return false;
    };
    EXPECT_TRUE(tabsTo("menuButton"));
    driveFor(static_cast<int>(MapViewController::kExpandSeconds) + 1);
    EXPECT_FALSE(ui.has("menuButton"));
    ui.tap("mapView");
    EXPECT_TRUE(ui.has("menuButton"));

    Utilities::setTapToExpand(true);
    advance(1000);
    ui.tap("mapView");
    EXPECT_FALSE(ui.has("menuButton"));
    advance(1000);
    ui.tap("mapView");
    Utilities::setTapToExpand(false);

    PrefsManager::set(PrefBooleanName::AutoMaximizeMap, false);
    driveFor(static_cast<int>(MapViewController::kExpandSeconds) + 1);
    EXPECT_TRUE(ui.has("menuButton"));
}

TEST_F(PhoneJourney, GivesTheStreetInTheMenusGuidanceStripTheRoomUpToTheMapButton) {
    startByDay(kFreewayTrip.from);
    setOut(attemptTo({destinationAt(kFreewayTrip.to)}));
    ui.tap("menuButton");
    ASSERT_TRUE(ui.has("titleNav"));
    const auto street = std::dynamic_pointer_cast<ScrollingLabel>(ui.find("titleNav")->find("streetNameLabel"));
    ASSERT_TRUE(street);
    const KTUI::Rect place = street->convertTo(street->bounds(), nullptr);
    const KTUI::ViewPtr mapButton = ui.find("mapButton");
    // A glance reads a common street name whole, without waiting for it to scroll by.
    EXPECT_GE(place.right(), mapButton->convertTo(mapButton->bounds(), nullptr).x - 16);
    EXPECT_LE(street->font().measure("Toone Street").width, place.width);
    ui.screenshot("phone-guided-menu-street");
}

TEST_F(PhoneJourney, KeepsTheMapsButtonsWhereTheyWereWhenTheMapTakesTheWholeScreen) {
    const std::vector<std::string> buttons{"mapOptionsView", "centerButton", "zoomInButton", "zoomOutButton"};
    const auto placesOfButtons = [&] {
        std::vector<KTUI::Rect> places;
        for (const std::string& button : buttons) {
            const KTUI::ViewPtr view = ui.find(button);
            places.push_back(view->convertTo(view->bounds(), nullptr));
        }
        return places;
    };
    startByDay(kFreewayTrip.from);
    setOut(attemptTo({destinationAt(kFreewayTrip.to)}));
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "sideways" : "upright");
        const std::string picture = std::string("phone-guided-idle") + (turned ? "-turned" : "");
        ui.tap("mapView");
        ASSERT_TRUE(ui.has("menuButton"));
        const std::vector<KTUI::Rect> before = placesOfButtons();
        shoot(picture);
        driveFor(static_cast<int>(MapViewController::kExpandSeconds) + 1);
        ASSERT_FALSE(ui.has("menuButton"));
        shoot(picture + "-expanded");
        const std::vector<KTUI::Rect> after = placesOfButtons();
        for (size_t index = 0; index < buttons.size(); ++index) {
            EXPECT_EQ(after[index], before[index]) << buttons[index];
        }
        ui.rotate();
    }
}

TEST_F(PhoneJourney, KeepsThePerspectiveMapsStreetNamesFromUnderItsBarAndButtonsEitherWayUp) {
    const std::vector<std::string> controls{"guidanceBar",  "mapOptionsView", "incidentButtonContainer",
                                            "centerButton", "zoomInButton",   "zoomOutButton",
                                            "bingLogo"};
    startByDay(kFreewayTrip.from);
    PrefsManager::set(PrefBooleanName::AutoMaximizeMap, false);
    setOut(attemptTo({destinationAt(kFreewayTrip.to)}));
    ASSERT_TRUE(map().is3D());
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "sideways" : "upright");
        EXPECT_THAT(namesAndControlsOverlap(map(), controls), testing::IsEmpty());
        ui.rotate();
    }
    driveFor(2);
    ASSERT_TRUE(ui.waitFor("incidentButton", 3000));
    EXPECT_THAT(namesAndControlsOverlap(map(), controls), testing::IsEmpty()) << "with the traffic button";
}

TEST_F(PhoneJourney, HeldSidewaysKeepsTheLayersButtonInPlaceWhenATapGivesTheMapTheWholeScreen) {
    startByDay(kFreewayTrip.from);
    ui.rotate();
    ui.tap("mapButton");
    const KTUI::ViewPtr layers = ui.find("mapOptionsView");
    const KTUI::Rect before = layers->convertTo(layers->bounds(), nullptr);
    Utilities::setTapToExpand(true);
    ui.tap("mapView");
    Utilities::setTapToExpand(false);
    ASSERT_FALSE(ui.has("menuButton"));
    EXPECT_EQ(layers->convertTo(layers->bounds(), nullptr), before);
}

TEST_F(PhoneJourney, WarnsOfTheIncidentsAlongTheRoute) {
    startByDay(kFreewayTrip.from);
    PrefsManager::set(PrefBooleanName::AutoMaximizeMap, false);
    setOut(attemptTo({destinationAt(kFreewayTrip.to)}));
    driveFor(2);
    ASSERT_TRUE(ui.waitFor("incidentButton", 3000));
    ui.tap("incidentButton");
    EXPECT_TRUE(ui.shows("Traffic in"));
    look("guided-incidents");
    ui.tap("routeIncidentButton");
    EXPECT_FALSE(ui.shows("Traffic in"));

    guidance().stopGuidance();
    EXPECT_FALSE(ui.has("incidentButton"));
}

TEST_F(PhoneJourney, SetsOutByKeysFromTheResultsWithReturnOnNavigate) {
    startByDay();
    ui.tap("Search");
    ui.type("Maritime\n");
    ASSERT_TRUE(ui.waitFor(kMuseum.name));
    ui.tap(kMuseum.name);
    ASSERT_TRUE(ui.has("Navigate"));
    EXPECT_FALSE(ui.window().focusedControl()) << "the destination that a touch opened shows a ring";

    ui.tap("titleBackButton");
    ASSERT_TRUE(ui.has(kMuseum.name));
    ui.press(KTUI::Key::Down);
    ui.press(KTUI::Key::Return);
    ui.settle();
    ASSERT_TRUE(ui.has("Navigate"));
    const KTUI::Control* focused = ui.window().focusedControl();
    EXPECT_EQ(focused ? focused->name() : "", "titleNextButton") << "the destination that the keys opened";
    ui.press(KTUI::Key::Return);
    EXPECT_TRUE(guidance().isStartingGuidance() || guidance().isGuidanceActive());
}

TEST_F(PhoneJourney, ShowsTheWayRoundARoundaboutAndTheNumberOfItsWayOutWithinTheField) {
    startByDay(kRoundaboutTrip.from);
    setOut(attemptTo({destinationAt(kRoundaboutTrip.to)}));
    const auto entering = [&] { return ui.text("streetNameLabel").starts_with("Roundabout"); };
    drive(entering);
    ASSERT_TRUE(entering());
    EXPECT_EQ(ui.text("streetNameLabel"), "Roundabout, exit 3");
    EXPECT_THAT(ui.find<KTUI::ImageView>("turnImage")->image().name(), HasSubstr("roundabout_anticlockwise_"));
    // Upright it fits whole; held sideways, in the title's narrower field, it passes by as a long street's name does.
    EXPECT_FALSE(ui.find<ScrollingLabel>("streetNameLabel")->needsScroll());
    look("roundabout");
}

TEST_F(PhoneJourney, IsSteppedThroughByHand) {
    startByDay();
    GuidanceAttempt attempt = attemptTo({destinationAt(kShortTrip.to)});
    attempt.manual = true;
    setOut(attempt);
    EXPECT_FALSE(ui.has("titleCycle"));
    // Guidance starts on a map that shows a district; the turn stepped to is shown close enough to be told from the
    // turns a few doors on.
    const auto pixelsAcross100Metres = [] {
        const KTNav::GeoPoint centre = map().centerPoint();
        const double metresPerDegree = 111'320 * std::cos(centre.getLatitude() * std::numbers::pi / 180);
        const KTCore::Vector2i across =
            map().worldToView({centre.getLatitude(), centre.getLongitude() + 100 / metresPerDegree}) -
            map().worldToView(centre);
        return std::hypot(across.x, across.y);
    };
    map().setZoom(15);
    ASSERT_LT(pixelsAcross100Metres(), 40);
    ui.tap("nextManeuverButton");
    EXPECT_EQ(ui.text("turnHeading"), "Turn 2 of 3");
    look("guided-manual");
    EXPECT_LT(map().centerPoint().calcDistance(kCrossing.as<KTNav::GeoPoint>()), 20);
    EXPECT_GT(pixelsAcross100Metres(), 80);
    ui.tap("prevManeuverButton");
    EXPECT_EQ(ui.text("turnHeading"), "Turn 1 of 3");
}

TEST_F(PhoneJourney, IsResumedFromTheMenuAtAStopAndAfterItWasStopped) {
    startByDay();
    setOut(attemptTo({destinationAt(kCrossing), destinationAt(kMuseum)}));
    driveToSee("You have arrived at your stop:");
    chooseFromMenu("Resume Navigation");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });

    guidance().stopGuidance();
    receiver.standAt(kCrossing.as<KTNav::GeoPoint>());
    chooseFromMenu("Resume Navigation");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_STREQ(guidance().finalDestination()->getName(), kMuseum.name);
}

TEST_F(PhoneJourney, ShowsTheArrivalOfATripThatEndsWhereTheCarStands) {
    startByDay();
    // The nearer two have no route to draw, the third a route of a few doors; the last two are buildings set back
    // from the street, as near the car along it as the second.
    const std::pair<Point, const char*> trips[] = {{kCentre, "where the car stands"},
                                                   {kBesideCentre, "closer than any route"},
                                                   {kDoorsFromCentre, "a few doors on"},
                                                   {kSouthOfCentre, "a building set back from the street"},
                                                   {kNorthOfCentre, "one farther back across it"}};
    for (const auto& [destination, where] : trips) {
        guidance().startGuidance(attemptTo({destinationAt(destination)}));
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        EXPECT_TRUE(ui.has("You have arrived at your destination:")) << where;
        EXPECT_TRUE(ui.has("Unnamed place")) << where;
        EXPECT_FALSE(ui.has("errorRetryAction")) << where;
        chooseFromMenu("Stop Navigation");
        EXPECT_FALSE(ui.has("compactNav"));
    }
}

TEST_F(PhoneJourney, ShowsTheArrivalWhereTheCarStandsInPlaceOfTheTripBefore) {
    startByDay();
    KTNav::Address here(kCentre.as<KTNav::GeoPoint>());
    here.setName("Here");
    // The trip before has arrived by its route and still shows it, or is under way along it.
    const std::pair<Point, const char*> tripsBefore[] = {{kDoorsFromCentre, "arrived"}, {kShortTrip.to, "under way"}};
    for (const auto& [before, how] : tripsBefore) {
        guidance().startGuidance(attemptTo({destinationAt(before)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        ASSERT_TRUE(map().hasRoute()) << how;

        guidance().startGuidance(attemptTo({KTCore::makeRef<Destination>(here)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ARRIVED)) << how;
        const Destination* arrivedAt = guidance().finalDestination();
        ASSERT_TRUE(arrivedAt) << how;
        EXPECT_STREQ(arrivedAt->getName(), "Here") << how;
        EXPECT_THAT(ui.text("destinationLabel"), testing::StartsWith("Here")) << how;
        EXPECT_FALSE(map().hasRoute()) << how;
        chooseFromMenu("Stop Navigation");
        // The trip that ended last had no route to take up again; the one before it was given up or made.
        ui.tap("menuButton");
        EXPECT_FALSE(ui.has("Resume Navigation")) << how;
        ui.tap("Map");
    }
}

TEST_F(PhoneJourney, ShowsTheFailureOfANewTripWithoutTheRouteOfTheTripBefore) {
    startByDay();
    const std::pair<Point, const char*> tripsBefore[] = {{kDoorsFromCentre, "arrived"}, {kShortTrip.to, "under way"}};
    for (const auto& [before, how] : tripsBefore) {
        guidance().startGuidance(attemptTo({destinationAt(before)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        ASSERT_TRUE(map().hasRoute()) << how;
        const int routeStyle = PrefsManager::get(PrefIntegerName::DecartaMapStyle);

        guidance().startGuidance(attemptTo({destinationAt(kOpenSea)}));
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_ERROR)) << how;
        withoutFrames([this] { ui.waitFor("errorRetryAction"); });
        EXPECT_FALSE(map().hasRoute()) << how;
        EXPECT_EQ(PrefsManager::get(PrefIntegerName::DecartaMapStyle), routeStyle) << how << ": the style for a route";
        EXPECT_FALSE(ui.has("compactNav")) << how;
        EXPECT_FALSE(ui.has("You have arrived at your destination:")) << how;
        ui.tap("errorCloseAction");
        EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE) << how;
        EXPECT_FALSE(map().hasRoute()) << how;
    }
}

TEST_F(PhoneJourney, OffersTheLowSignalOptionsOfANewTripWithoutTheTripBefore) {
    startByDay();
    const auto screen = std::dynamic_pointer_cast<MapViewController>(flow().navigationViewController());
    ASSERT_TRUE(screen);
    const std::pair<Point, const char*> tripsBefore[] = {{kDoorsFromCentre, "arrived"}, {kShortTrip.to, "under way"}};
    for (const auto& [before, how] : tripsBefore) {
        receiver.setAccuracy(TestReceiver::kGoodAccuracyMetres);
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        guidance().startGuidance(attemptTo({destinationAt(before)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        ASSERT_TRUE(map().hasRoute()) << how;
        const int routeStyle = PrefsManager::get(PrefIntegerName::DecartaMapStyle);

        receiver.setAccuracy(500);
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        guidance().startGuidance(attemptTo({destinationAt(kPizzeria)}));
        ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS) << how;
        ASSERT_TRUE(ui.waitFor("Weak GPS Signal")) << how;
        EXPECT_FALSE(map().hasRoute()) << how;
        // The style that the map keeps for a route stays the user's.
        EXPECT_EQ(PrefsManager::get(PrefIntegerName::DecartaMapStyle), routeStyle) << how;
        const std::string modeBehindOptions = screen->mapMode()->descriptor();
        ui.tap("cancelButton");
        EXPECT_EQ(guidance().state(), GUIDANCE_LAYER_IDLE) << how;
        EXPECT_FALSE(map().hasRoute()) << how;
        EXPECT_EQ(screen->mapMode()->descriptor(), modeBehindOptions) << how << ": the plain map's mode";
    }
}

TEST_F(PhoneJourney, CalculatesANewTripOverThePlainMapAndARecalculationOverItsRoute) {
    startByDay();
    const auto screen = std::dynamic_pointer_cast<MapViewController>(flow().navigationViewController());
    ASSERT_TRUE(screen);
    const std::pair<Point, const char*> tripsBefore[] = {{kDoorsFromCentre, "arrived"}, {kShortTrip.to, "under way"}};
    for (const auto& [before, how] : tripsBefore) {
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        guidance().startGuidance(attemptTo({destinationAt(before)}));
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        ASSERT_TRUE(map().hasRoute()) << how;
        const int routeStyle = PrefsManager::get(PrefIntegerName::DecartaMapStyle);
        const std::string routeMode = screen->mapMode()->descriptor();

        server.inject(Service::DdsRoute, Fault::held(), LocalServices::kAlways);
        guidance().startGuidance(attemptTo({destinationAt(kPizzeria)}));
        ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING) << how;
        ASSERT_TRUE(ui.has("Calculating Route")) << how;
        EXPECT_FALSE(map().hasRoute()) << how;
        EXPECT_FALSE(ui.has("compactNav")) << how;
        EXPECT_FALSE(ui.has("You have arrived at your destination:")) << how;
        EXPECT_NE(screen->mapMode()->descriptor(), routeMode) << how << ": the plain map's mode";
        EXPECT_EQ(PrefsManager::get(PrefIntegerName::DecartaMapStyle), routeStyle) << how << ": the style for a route";
        server.clearFaults();
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING)) << how;
        withoutFrames([this] { ui.waitUntilGone("Calculating Route"); });
        EXPECT_TRUE(map().hasRoute()) << how;
        EXPECT_EQ(screen->mapMode()->descriptor(), routeMode) << how << ": the style that the user chose for a route";
        ASSERT_TRUE(guidance().finalDestination()) << how;
        EXPECT_STREQ(guidance().finalDestination()->getName(), kPizzeria.name) << how;

        // The same trip calculated anew keeps its route in sight.
        server.inject(Service::DdsRoute, Fault::held(), LocalServices::kAlways);
        guidance().regenerateRoute();
        ASSERT_EQ(guidance().state(), GUIDANCE_LAYER_CALCULATING) << how;
        EXPECT_TRUE(map().hasRoute()) << how;
        EXPECT_TRUE(ui.has("compactNav")) << how;
        server.clearFaults();
        ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING)) << how;
        guidance().stopGuidance();
    }
}

TEST_F(PhoneJourney, PassesALongNameOfTheArrivalByAsItDoesTheStreets) {
    startByDay();
    // A marquee waits two seconds after its text changes.
    constexpr int kPastThePauseMs = 3000;
    constexpr int kFrameMs = 100;
    constexpr int kWholePassMs = 30000;
    const std::pair<Point, bool> trips[] = {{kDoorsFromCentre, false}, {kShortTrip.to, true}};
    for (const auto& [destination, simulated] : trips) {
        SCOPED_TRACE(simulated ? "at the end of a simulated drive" : "a few doors on");
        KTNav::Address garage(destination.as<KTNav::GeoPoint>());
        garage.setName("Harbor Street Parking Garage - Level C");
        GuidanceAttempt attempt = attemptTo({KTCore::makeRef<Destination>(garage)});
        attempt.preflight = simulated;
        guidance().startGuidance(attempt);
        withoutFrames([] { awaitState(GUIDANCE_LAYER_ARRIVED); });
        ASSERT_TRUE(guidance().haveArrived());
        const auto name = ui.find<ScrollingLabel>("destinationLabel");
        ASSERT_TRUE(name->needsScroll());
        for (int passedMs = 0; passedMs < kPastThePauseMs; passedMs += kFrameMs) {
            advance(kFrameMs);
            ui.settle();
        }
        const auto shownX = [&] { return name->subviews().front()->shownPose().frame.x; };
        EXPECT_LT(shownX(), 0) << "the name passes by two seconds after it shows";
        withoutFrames([] { advance(kWholePassMs); });
        const float atRest = shownX();
        withoutFrames([] { advance(kWholePassMs); });
        ASSERT_EQ(shownX(), atRest) << "it passes once";
        ui.tap("destinationLabel");
        advance(kFrameMs);
        ui.settle();
        advance(kFrameMs);
        EXPECT_NE(shownX(), atRest) << "a touch starts a pass at once";
        chooseFromMenu("Stop Navigation");
    }
}

} // namespace
} // namespace Testing
