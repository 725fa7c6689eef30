#include "KTNav/location/LocationManager.h"
#include "app/phone/map/MapViewController.h"
#include "app/phone/search/ResultsMapViewController.h"
#include "app/phone/search/SearchResultsViewController.h"
#include "app/phone/tests/edition/PhoneFixture.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/map/ImageOverlay.h"

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using KTUI::Image;
using PhoneMaps = PhoneFixture;

TEST_F(PhoneMaps, TheResultsAndTheirFlagsGoTogether) {
    startByDay();
    ui.tap("Coffee");
    ASSERT_TRUE(ui.waitFor(kCafe.name));
    look("results");
    const auto screen = active<SearchResultsViewController>();
    const auto flagAt = [&](int row) { return screen->resultsMap()->flagOf(screen->list()->results()[row]); };
    EXPECT_EQ(flagAt(0)->image(), Image::named("blue_flag_small.png"));

    ui.tap("expandButton");
    EXPECT_FALSE(ui.has("menuButton"));
    // A flag that no other flag, and not the position, covers.
    int row = 1;
    const auto centreOf = [&](int index) {
        const KTUI::ViewPtr flag = flagAt(index)->view();
        return flag->convertTo(flag->bounds().center(), nullptr);
    };
    // The map stacks its overlays back to front, and a tap takes the front-most flag under it.
    const auto isUncovered = [&](int index) {
        const KTUI::Point centre = centreOf(index);
        const std::vector<KTUI::ViewPtr>& stack = screen->resultsMap()->mapView()->subviews();
        auto drawn = std::find(stack.begin(), stack.end(), flagAt(index)->view());
        return drawn != stack.end() && std::none_of(std::next(drawn), stack.end(), [&](const KTUI::ViewPtr& above) {
                   return above->convertTo(above->bounds(), nullptr).contains(centre);
               });
    };
    while (row + 1 < screen->list()->results().getCount() && !isUncovered(row)) {
        ++row;
    }
    ASSERT_TRUE(isUncovered(row));
    ui.tapAt(centreOf(row));
    EXPECT_EQ(flow().getSelectedDestination(), screen->list()->results()[row].get());
    EXPECT_EQ(flagAt(row)->image(), Image::named("blue_flag_small.png"));
    EXPECT_EQ(flagAt(0)->image(), Image::named("yellow_flag.png"));
    look("results-expanded");
    EXPECT_TRUE(ui.has(flow().getSelectedDestination()->getName()));
    ui.tap("expandButton");

    server.inject(Service::BingSearch, Fault::held());
    ui.tap("moreButton");
    EXPECT_TRUE(ui.has("moreActivity"));
    server.clearFaults();
    ASSERT_TRUE(ui.waitFor("more"));
    EXPECT_EQ(screen->list()->results().getCount(), kCafeCount);
    EXPECT_TRUE(flagAt(kCafeCount - 1));
    EXPECT_FALSE(ui.find<KTUI::Button>("moreButton")->isEnabled());
}

TEST_F(PhoneMaps, TheResultsMapKeepsThePositionAndTheFlagsClearOfItsButtonsEitherWayUp) {
    // Half the position arrow, and a flag's cloth beside its pole.
    constexpr float kArrowRadius = 18;
    constexpr float kFlagWidth = 20;
    constexpr float kFlagHeight = 24;
    const auto viewPoint = [](const KTNav::UIMapView& map, const GeoPoint& point) {
        const KTCore::Vector2i inMap = map.worldToView(point);
        return map.convertTo(KTUI::Point(inMap.x, inMap.y), nullptr);
    };
    const auto expectClearOfButtons = [&](const std::string& picture) {
        SCOPED_TRACE(picture);
        const auto screen = active<SearchResultsViewController>();
        const auto& results = screen->resultsMap();
        const KTNav::UIMapView& map = *results->mapView();
        const KTUI::Point position = viewPoint(map, KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor));
        const KTUI::Rect arrow(position.x - kArrowRadius, position.y - kArrowRadius, 2 * kArrowRadius,
                               2 * kArrowRadius);
        const KTUI::ViewPtr container = ui.find("mapViewContainer");
        const KTUI::Rect shown = container->convertTo(container->bounds(), nullptr);
        EXPECT_TRUE(shown.contains({arrow.x, arrow.y}) && shown.contains({arrow.right() - 1, arrow.bottom() - 1}))
            << "a side of the map cuts the position";
        std::vector<std::pair<std::string, KTUI::Rect>> marks{{"the position", arrow}};
        for (const Destination::Ref& result : screen->list()->results()) {
            const KTUI::Point pole = viewPoint(map, results->flagOf(result)->origin());
            marks.emplace_back(result->getName(), KTUI::Rect(pole.x, pole.y - kFlagHeight, kFlagWidth, kFlagHeight));
        }
        for (const char* button : {"moreButton", "expandButton", "centerButton", "zoomInButton", "zoomOutButton"}) {
            const KTUI::ViewPtr view = ui.find(button);
            const KTUI::Rect frame = view->convertTo(view->bounds(), nullptr);
            for (const auto& [name, mark] : marks) {
                EXPECT_FALSE(frame.intersects(mark)) << name << " lies under " << button;
            }
        }
        shoot(picture);
    };
    startByDay();
    int side = 0;
    // Standing at one side of the cafes puts the position at an edge of the map that holds them all.
    for (const SampleTown::Point& standing : {kOFallonHouse.point, kWestcliffHouse.point, kHouse.point}) {
        receiver.standAt(standing.as<GeoPoint>());
        ui.tap("Coffee");
        // The "more" button shows before the results arrive.
        ASSERT_TRUE(
            ui.waitUntil([&] { return active<SearchResultsViewController>()->list()->results().getCount() > 1; }));
        const std::string picture = "phone-results-beside-" + std::to_string(++side);
        expectClearOfButtons(picture);
        ui.rotate();
        expectClearOfButtons(picture + "-turned");
        ui.rotate();
        ui.tap("Back");
    }
}

TEST_F(PhoneMaps, TurningThePhoneKeepsTheResultsMapWhereTheUserLeftIt) {
    const std::vector<std::pair<std::string, std::function<void()>>> gestures{
        {"drag", [&] { ui.drag("mapView", KTUI::Point(30, 40)); }},
        // Within the level of the tiles: the centre and the level stay.
        {"pinch", [&] { ui.pinch("mapView", 1.1F); }},
    };
    startByDay();
    for (const auto& [name, gesture] : gestures) {
        SCOPED_TRACE(name);
        ui.tap("Coffee");
        const auto screen = active<SearchResultsViewController>();
        ASSERT_TRUE(ui.waitUntil([&] { return screen->list()->results().getCount() > 1; }));
        const auto& map = screen->resultsMap()->mapView();
        gesture();
        ui.settle();
        const GeoPoint center = map->centerPoint();
        const int zoom = map->zoom();
        const float scale = map->scale();
        ui.rotate();
        EXPECT_EQ(map->centerPoint(), center);
        EXPECT_EQ(map->zoom(), zoom);
        EXPECT_EQ(map->scale(), scale);
        ui.rotate();
        ui.tap("Back");
    }
}

TEST_F(PhoneMaps, ANewSearchTakesTheOldFlagsAway) {
    startByDay();
    ui.tap("Search");
    look("results-waiting");
    ui.type("Luigi\n");
    ASSERT_TRUE(ui.waitFor(kPizzeria.name));
    const auto screen = active<SearchResultsViewController>();
    const Destination::Ref pizzeria = screen->list()->results().first();
    EXPECT_TRUE(screen->resultsMap()->flagOf(pizzeria));

    ui.tap("searchClearButton");
    ui.type("xyzzy\n");
    EXPECT_FALSE(screen->resultsMap()->flagOf(pizzeria));
    ASSERT_TRUE(ui.waitFor("emptyLabel"));
    look("results-none");
}

TEST_F(PhoneMaps, ADestinationHasAMapOfItsOwn) {
    startByDay();
    flow().openDestinationMap(destinationAt(kAirport));
    ui.settle();
    look("destination-map");
    EXPECT_LT(active<ResultsMapViewController>()->mapView()->centerPoint().calcDistance(kAirport.point.as<GeoPoint>()),
              1);
    EXPECT_FALSE(ui.has("moreButton"));
}

TEST_F(PhoneMaps, ThePickerHasItsButtonsInTheTitleOrInItsPanel) {
    startByDay();
    chooseFromMenu("Go To");
    ui.tap("Point on Map");
    ui.waitUntil([this] { return ui.shows("Main Street"); });
    look("picker");
    EXPECT_EQ(ui.text("titleBackButton"), "Cancel");
    EXPECT_FALSE(ui.has("zibZibSelectButton"));
    ui.rotate();
    EXPECT_FALSE(ui.has("Back"));
    ui.tap("zibZibSelectButton");
    EXPECT_THAT(active<DestinationFullViewController>()->destination()->getDisplayAddress().str(),
                testing::HasSubstr("Main Street"));
    ui.tap("Back");
    ui.tap("zibZibCancelButton");
    EXPECT_FALSE(flow().canGoBack());
}

TEST_F(PhoneMaps, SelectingDuringALookupTakesThePointUnderTheFlagAndNotTheLastAddress) {
    startByDay();
    ui.tap("mapButton");
    ui.tapAt({120, 200}, 2);
    ui.waitUntil([this] { return ui.shows("Main Street"); });

    server.inject(Service::Any, Fault::held(), LocalServices::kAlways);
    ui.drag(KTUI::Point(120, 200), {120, 300});
    EXPECT_EQ(ui.text("zibZibAddressLabel"), "Searching...");
    const GeoPoint picked = map().centerPoint();
    ui.tap("titleNextButton");
    server.clearFaults();
    const auto screen = active<DestinationFullViewController>();
    ASSERT_TRUE(ui.waitUntil([&] { return screen->destination(); }));
    EXPECT_LT(screen->destination()->calculateDistance(picked), picked.calcDistance(kCentre.as<GeoPoint>()) / 2);

    ui.tap("titleBackButton");
    EXPECT_FALSE(ui.has("zibZibFlag") || ui.has("titleNextButton") || ui.has("titleBackButton"));
}

TEST_F(PhoneMaps, APickedAddressGoesBackToTheDestinationScreenThatAskedForIt) {
    startByDay();
    flow().openDestination(destinationAt(kCafe));
    const auto screen = active<DestinationFullViewController>();
    flow().openZibZibDestinationToolAtPoint(kHouse.point.as<GeoPoint>());
    ui.waitUntil([this] { return ui.shows("Cedar Street"); });
    ui.settle();
    ui.tap("titleNextButton");
    EXPECT_EQ(active(), screen);
    EXPECT_TRUE(ui.shows("Cedar Street"));
}

TEST_F(PhoneMaps, TheMainMapFollowsTheUserUntilItIsDraggedAndRemembersItsLook) {
    startByDay();
    ui.tap("mapButton");
    const auto metresFrom = [](const Point& place) { return map().centerPoint().calcDistance(place.as<GeoPoint>()); };
    receiver.standAt(kCrossing.as<GeoPoint>());
    awaitMap();
    EXPECT_LT(metresFrom(kCrossing), 5);
    ui.drag(KTUI::Point(100, 200), {200, 300});
    awaitMap();
    EXPECT_GT(metresFrom(kCrossing), 50);
    ui.tap("centerButton");
    EXPECT_LT(metresFrom(kCrossing), 5);
    EXPECT_FALSE(map().enableCourseUp());
    ui.tap("centerButton");
    EXPECT_TRUE(map().enableCourseUp());

    ui.tap("zoomOutButton");
    const int zoom = map().zoom();
    ui.tap("mapOptionsView");
    shoot("phone-map-options");
    ui.tap("Aerial");
    restart();
    EXPECT_EQ(map().zoom(), zoom);
    EXPECT_EQ(map().getStyle(), KTNav::MapStyle::Aerial);
    EXPECT_TRUE(map().enableCourseUp());

    ui.tap("mapButton");
    ui.tap("Traffic");
    look("traffic");
    EXPECT_TRUE(active<MapViewController>()->mapMode()->isTraffic());
}

} // namespace
} // namespace Testing
