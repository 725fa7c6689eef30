#include "KTPlatform/Reachability.h"
#include "KTUI/TableView.h"
#include "app/core/Strings.h"
#include "app/core/URLHandler.h"
#include "app/flow/MapScreen.h"
#include "app/screens/base/PositionSharer.h"
#include "app/screens/search/AddressViewController.h"
#include "app/screens/search/IntersectionViewController.h"
#include "app/tablet/FindViewController_ipad.h"
#include "app/tablet/navigation/NavigationViewController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

class FindScreen : public WholeAppFixture {
protected:
    using WholeAppFixture::WholeAppFixture;

    /// Also waits for the application's own look-up of the position, so that the next one is the test's.
    void startInTown() {
        start();
        ui.waitFor("Port Alder, CA");
        settle();
    }

    void expectAlert(const char* key) {
        EXPECT_TRUE(ui.waitFor(getString(key))) << key;
        ui.tap("OK");
        EXPECT_FALSE(ui.has("wheelShareSpinner"));
    }
};

TEST_F(FindScreen, NamesThePlaceAndMakesRoomForGuidance) {
    startInTown();
    screenshotBothWays("tablet-find");
    ui.rotate();
    EXPECT_EQ(ui.text("currentCityName"), kCity);
    EXPECT_EQ(ui.text("currentStateName"), kState);
    ui.rotate();

    guide(attemptTo({destinationAt(kShortTrip.to)}));
    flow().selectFind();
    ui.settle();
    screenshotBothWays("tablet-find-guiding");
    EXPECT_EQ(ui.find("container")->frame(), KTUI::Rect(0, 58, 1024, 662));
    EXPECT_FALSE(ui.has("wheelHomeButton"));
    EXPECT_EQ(ui.text("wheelCompactResumeNavLabel"), "Stop Nav");

    ui.tap("wheelCompactResumeNavButton");
    ui.tap("Stop Nav");
    EXPECT_EQ(ui.find("container")->frame(), KTUI::Rect(0, 0, 1024, 720));
    EXPECT_EQ(ui.text("wheelResumeNavLabel"), "Resume Nav");
}

TEST_F(FindScreen, EachPointOfTheWheelBelongsToThePieceDrawnThere) {
    start();
    const KTUI::ViewPtr wheel = ui.find("wheelIpad");
    const auto titleAt = [&](KTUI::Point offset) {
        const KTUI::View* hit = wheel->hitTest(wheel->bounds().center() + offset);
        return hit ? hit->shownText() : "nothing";
    };
    EXPECT_EQ(titleAt({70, -70}), "Search");
    EXPECT_EQ(titleAt({64, -250}), "Address");
    EXPECT_EQ(titleAt({70, -250}), "Contacts");
    EXPECT_EQ(titleAt({-130, 0}), "Check-ins");
    EXPECT_EQ(titleAt({200, 200}), "nothing");
}

TEST_F(FindScreen, TheKeyboardsRingGoesRoundThePieceOfTheWheelAndNotItsNeighbours) {
    start();
    const KTUI::ViewPtr wheel = ui.find("wheelIpad");
    const KTUI::ViewPtr contacts = ui.find("Contacts");
    const auto lightness = [this](KTUI::Point point) {
        const KTUI::Color colour = ui.pixel(point);
        return (colour.red + colour.green + colour.blue) / 3;
    };
    // Address lies left of Contacts, partly inside the square that holds Contacts: there it looks the same whether
    // Contacts has the keyboard or not.
    const KTUI::Rect square = contacts->convertTo(contacts->bounds(), nullptr);
    const auto isAddress = [&](KTUI::Point point) {
        return wheel->hitTest(wheel->convertFrom(point, nullptr)) == ui.find("Address").get();
    };
    std::vector<std::pair<KTUI::Point, float>> onAddress;
    for (float y = square.y; y < square.bottom(); y += 2) {
        if (const KTUI::Point edge(square.x + 1, y); isAddress(edge)) {
            onAddress.emplace_back(edge, lightness(edge));
        }
    }
    ASSERT_GT(onAddress.size(), 10U);

    while (!contacts->isDescendantOf(ui.window().focusedControl())) {
        ui.press(KTUI::Key::Tab);
        ASSERT_TRUE(ui.window().focusedControl());
    }
    for (const auto& [point, before] : onAddress) {
        EXPECT_NEAR(lightness(point), before, 0.02F) << point.y;
    }
    // The ring lies on the piece's own outer edge, halfway round it.
    const KTUI::Point hub = wheel->convertTo(wheel->bounds().center(), nullptr);
    const KTUI::Point outwards = square.center() - hub;
    const float reach = (std::min(wheel->width(), wheel->height()) / 2 - 0.5F) / outwards.length();
    EXPECT_GT(lightness({hub.x + outwards.x * reach, hub.y + outwards.y * reach}), 0.8F);
}

TEST_F(FindScreen, WithoutGuidanceTheGoShortcutOpensTheTurns) {
    startInTown();
    EXPECT_EQ(ui.text("wheelResumeNavLabel"), "Resume Nav");
    ui.tap("wheelResumeNavButton");
    EXPECT_EQ(flowController().stacks().active(), STACK_MANEUVER);
}

TEST_F(FindScreen, TheWheelOpensItsSearches) {
    start();
    const std::pair<const char*, std::string> rows[] = {
        {"Search", getString("Search_SearchTitle")},
        {"Address", "Address Search"},
        {"Coffee", "Coffee"},
        {"Gas", "Gas Stations"},
        {"Emergency", "Emergency"},
        {"Airports", "Airports"},
        {"Parking", "Parking"},
        {"Food", "Food"},
        {"Categories", "All Categories"},
        {"Articles", getString("Search_WikiTitle")},
    };
    for (const auto& [button, title] : rows) {
        ui.tap(button);
        const std::vector titles{active()->title(), leftPane() ? leftPane()->title() : ""};
        EXPECT_THAT(titles, testing::Contains(title)) << button;
        flow().back();
        ui.settle();
        ASSERT_TRUE(active<FindViewController_ipad>()) << button;
    }
    // Food stands beside the top level of the categories, where it is the second row.
    ui.tap("Food");
    EXPECT_EQ(leftPane()->title(), "All Categories");
    EXPECT_EQ(leftPane()->view()->find("tableView")->shared<KTUI::TableView>()->selectedRow(), 1);
    flow().back();
    ui.settle();

    ui.tap("wheelTrafficButton");
    ASSERT_TRUE(active<MapScreen>());
    EXPECT_TRUE(active<MapScreen>()->isTrafficView());
    awaitTiles();
    ui.screenshot("tablet-find-traffic");
}

TEST_F(FindScreen, TheAddressMenuReplacesItsFormAndLeavesWithIt) {
    start();
    ui.tap("Address");
    screenshotBothWays("tablet-address-menu");
    const size_t depth = flowController().stacks().depth();
    ui.tap("Intersection");
    EXPECT_TRUE(active<IntersectionViewController>());
    ui.tap("Address");
    EXPECT_TRUE(active<AddressViewController>());
    EXPECT_EQ(flowController().stacks().depth(), depth);
    ui.tap("splitTitleBackButton");
    EXPECT_TRUE(active<FindViewController_ipad>());
}

TEST_F(FindScreen, SharesThePositionByMailThroughAChooserThatOutlastsARotation) {
    startInTown();
    ui.tap("wheelShareButton");
    ui.tap("Cancel");
    EXPECT_FALSE(ui.has("wheelShareSpinner"));

    ui.tap("wheelShareButton");
    screenshotBothWays("tablet-share");
    ui.tap("Email");
    ui.waitUntil([&] { return !desktop.openedURLs.empty(); });
    EXPECT_THAT(desktop.openedURLs, ElementsAre(AllOf(StartsWith("mailto:"), HasSubstr("Main%20Street"))));
}

TEST_F(FindScreen, ATweetLinksTheDestinationWhileGuiding) {
    startInTown();
    ui.tap("Tweet");
    ui.waitFor("tweetText");
    ui.screenshot("tablet-tweet");
    const std::string linkToHere = ui.text("tweetLink");
    ui.fill("tweetText", "Fish & chips");
    ui.tap("sendAction");
    EXPECT_THAT(desktop.openedURLs, ElementsAre(HasSubstr("?text=Fish%20%26%20chips&url=http")));

    receiver.standAt(kCentre.as<KTNav::GeoPoint>());
    guide(attemptTo({destinationAt(kHouse)}));
    flow().selectFind();
    ui.settle();
    ui.tap("Tweet");
    ui.waitFor("tweetText");
    EXPECT_NE(ui.text("tweetLink"), linkToHere);
    EXPECT_EQ(ui.text("tweetLink"), URLHandler::mapsURLForDest(guidance().finalDestination()));
}

TEST_F(FindScreen, ATweetWhileTheRouteIsStillCalculatedLinksThePosition) {
    startInTown();
    ui.tap("Tweet");
    ui.waitFor("tweetText");
    const std::string linkToHere = ui.text("tweetLink");
    ui.tap("Cancel");

    for (const Service routing : {Service::BingRoute, Service::DdsRoute}) {
        server.inject(routing, Fault::held(), LocalServices::kAlways);
    }
    guidance().startGuidance(attemptTo({destinationAt(kHouse)}));
    ui.settle();
    ASSERT_TRUE(guidance().isGuidanceActive());
    ASSERT_FALSE(guidance().finalDestination());
    // The calculation's notice lies over the wheel.
    ui.find<KTUI::Button>("Tweet")->sendActions(KTUI::TouchUpInside);
    ASSERT_TRUE(ui.waitFor("tweetText"));
    EXPECT_EQ(ui.text("tweetLink"), linkToHere);
}

TEST_F(FindScreen, SaysWhyItCannotShare) {
    startInTown();
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    for (const char* button : {"wheelShareButton", "Tweet"}) {
        ui.tap(button);
        expectAlert("Error_NoConnection");
    }
    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);

    server.inject(Service::Any, Fault::garbled(), LocalServices::kAlways);
    ui.tap("Tweet");
    expectAlert("Error_BadServer");

    desktop.schemes.clear();
    ui.tap("Tweet");
    expectAlert("Error_TwitterNotSupported");
    EXPECT_THAT(desktop.openedURLs, IsEmpty());
}

TEST_F(FindScreen, ARetryAfterATimeOutGetsItsAnswer) {
    startInTown();
    server.inject(Service::Any, Fault::held(), LocalServices::kAlways);
    ui.tap("Tweet");
    EXPECT_TRUE(ui.has("wheelShareSpinner"));
    ui.screenshot("tablet-share-waiting");
    ui.tap("wheelShareButton");
    EXPECT_FALSE(ui.has("Email")) << "One look-up at a time";
    advance(PositionSharer::kTimeoutSeconds * 1000);
    expectAlert("Error_Timeout");

    ui.tap("Tweet");
    server.clearFaults();
    EXPECT_TRUE(ui.waitFor("tweetText"));
    EXPECT_FALSE(ui.has("OK"));
}

TEST_F(FindScreen, StaysInFrontWhileGuidanceRestsAtAStopAndResumesFromThere) {
    startInTown();
    guide(attemptTo({destinationAt(kShortTrip.to), destinationAt(kHouse)}));
    ASSERT_TRUE(driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT));
    flow().selectFind();
    ui.settle();
    // The receiver goes on reporting while the car waits at the stop.
    receiver.standAt(kShortTrip.to.as<KTNav::GeoPoint>(), 10);
    ui.settle();
    ASSERT_TRUE(active<FindViewController_ipad>());
    EXPECT_TRUE(guidance().isGuidancePausedAtWaypoint());
    EXPECT_EQ(ui.text("wheelCompactResumeNavLabel"), "Resume Nav");

    ui.tap("wheelCompactResumeNavButton");
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    // Going on to the next stop brings the map to the front again.
    ui.settle();
    EXPECT_TRUE(active<NavigationViewController_ipad>());
}

/// Monaco, where the place has a town and a country but no state.
class FindScreenInMonaco : public FindScreen {
protected:
    FindScreenInMonaco() : FindScreen(mapFile()) {}

    static std::filesystem::path mapFile() { return realMapFile("monaco"); }
};

TEST_F(FindScreenInMonaco, NamesThePlaceAtOnceAfterAStartFarFromTheLastPosition) {
    if (mapFile().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    start({43.7384, 7.4246});
    // The first look-up is of the position remembered from before, far from here.
    EXPECT_TRUE(ui.waitFor("Monaco"));
    screenshotBothWays("tablet-find-monaco");
}

} // namespace
} // namespace Testing
