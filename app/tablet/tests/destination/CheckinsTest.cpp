#include "KTPlatform/Reachability.h"
#include "app/core/Strings.h"
#include "app/screens/destination/CheckinListViewController.h"
#include "app/screens/destination/PublishCheckinViewController.h"
#include "app/services/social/FacebookLayer.h"
#include "app/tablet/tests/destination/DestinationFixture.h"
#include "tests/support/services/ServiceSteps.h"

namespace Testing {
namespace {

using namespace testing;

class Checkins : public DestinationFixture {
protected:
    /// Without a name, the user cancels.
    void answerInBrowser(const std::string& name) {
        ui.waitUntil([this] { return !desktop.openedURLs.empty(); });
        ui.application().openURL(answerSocialLogIn(server, std::exchange(desktop.openedURLs, {}).back(), name));
        settle();
        ui.settle();
    }

    void logIn() {
        app().facebookLayer()->authorize();
        answerInBrowser("Me");
    }

    void openList() {
        flow().selectFind();
        ui.settle();
        ui.tap("Check-ins");
    }

    void pullDown() {
        const auto table = ui.find("tableView");
        const KTUI::Point top = table->superview()->convertTo(KTUI::Point(100, 20), nullptr);
        ui.drag(top, top + KTUI::Point(0, 300));
    }

    static std::string selectedFriend() {
        return flow().getSelectedCheckin() ? flow().getSelectedCheckin()->from_name : "";
    }
};

TEST_F(Checkins, LogsInListsSortsAndPublishes) {
    checkInElsewhere(server, "Zacharias", SampleTown::kCafe);
    checkInElsewhere(server, "ada", SampleTown::kAirport);
    openList();
    ui.tap("OK");
    answerInBrowser("");
    EXPECT_FALSE(flow().canGoBack());
    EXPECT_FALSE(ui.front<KTUI::Alert>());

    openList();
    ui.tap("OK");
    answerInBrowser("Me");
    ui.waitFor("Zacharias");
    ui.tap("sortButton");
    EXPECT_EQ(selectedFriend(), "ada");
    ui.tap("sortButton");
    EXPECT_EQ(selectedFriend(), "Zacharias");
    settle();
    screenshotBothWays("checkin-list");

    ui.tap("checkinButton");
    ui.waitFor(SampleTown::kPizzeria.name);
    ASSERT_TRUE(active<PublishCheckinViewController>()->place());
    ui.tap(SampleTown::kPizzeria.name);
    EXPECT_EQ(ui.text("nameLabel"), SampleTown::kPizzeria.name);
    ui.tap("Add Comment");
    ui.type("Crème brûlée");
    ui.tap("Done");
    EXPECT_TRUE(ui.has("Edit Comment"));
    screenshotBothWays("checkin-publish");

    server.inject(Service::Publish, Fault::httpError(500));
    ui.tap("checkinButton");
    ui.waitFor(getString("FacebookPublishError"));
    ui.tap("OK");
    ui.tap("checkinButton");
    ui.waitUntil([] { return !flow().canGoBack(); });
    EXPECT_THAT(server.requests(Service::Publish).back(), AllOf(HasSubstr("Luigi"), HasSubstr("Cr%C3%A8me")));

    openList();
    ui.waitFor(SampleTown::kPizzeria.name);
}

TEST_F(Checkins, OnThePhonePublishingLeavesEveryScreenThatLedToIt) {
    usePhone();
    restart();
    logIn();
    checkInElsewhere(server, "Zacharias", SampleTown::kAccentedCafe);
    const ScreenPtr first = active();
    flow().openCheckins();
    ui.waitFor("Zacharias");
    ui.tap("Zacharias");
    awaitDestination();
    screenshotBothWays("checkin-phone-destination");
    ui.tap("Back");

    ui.tap("Check In");
    ui.waitFor(SampleTown::kPizzeria.name);
    EXPECT_FALSE(active<PublishCheckinViewController>());
    ui.tap(SampleTown::kPizzeria.name);
    screenshotBothWays("checkin-phone-publish");
    ui.tap("checkinButton");
    ui.waitUntil([&first] { return active() == first; });
}

TEST_F(Checkins, LoggingOutElsewhereClosesNoOtherScreen) {
    usePhone();
    restart();
    logIn();
    checkInElsewhere(server, "Zacharias", SampleTown::kCafe);
    flow().openCheckins();
    ui.waitFor("Zacharias");
    flow().openSettingsThirdParty();
    ui.settle();
    const ScreenPtr settings = active();
    app().facebookLayer()->logout();
    ui.settle();
    ASSERT_EQ(active(), settings);

    flow().back();
    ui.waitFor("Not logged in to Facebook");
    EXPECT_FALSE(ui.has("Zacharias"));
    ui.tap("Cancel");
    ui.waitUntil([] { return !active<CheckinListViewController>(); });
}

TEST_F(Checkins, ALogInThatFailsAfterTheUserHasMovedOnClosesNoOtherScreen) {
    usePhone();
    restart();
    const ScreenPtr first = active();
    for (const auto open : {+[] { flow().openCheckins(); }, +[] { flow().openSearchResultsPlaces(); }}) {
        open();
        ui.tap("OK");
        ui.waitUntil([this] { return !desktop.openedURLs.empty(); });
        flow().openSettingsThirdParty();
        ui.settle();
        const ScreenPtr settings = active();
        answerInBrowser("");
        ASSERT_EQ(active(), settings);

        flow().back();
        ui.waitFor("Not logged in to Facebook");
        ui.tap("OK");
        // Being behind the browser is not moving on.
        flow().appMovedToBackground();
        answerInBrowser("");
        flow().appMovedToForeground();
        ASSERT_EQ(active(), first);
    }
}

TEST_F(Checkins, ALogInThatFailsUnderAnotherPairOfPanesLeavesThatPair) {
    openList();
    ui.tap("OK");
    ui.waitUntil([this] { return !desktop.openedURLs.empty(); });
    flow().openSearchCategoryName("ROOT");
    ui.settle();
    const ScreenPtr categories = active();
    answerInBrowser("");
    EXPECT_EQ(active(), categories);
}

TEST_F(Checkins, TheListGivesUpAfterAFewTriesAndRefreshesWhenPulled) {
    logIn();
    const size_t earlierRequests = server.requests(Service::Social).size();
    server.inject(Service::Social, Fault::httpError(500), LocalServices::kAlways);
    openList();
    ui.waitFor(getString("Checkins_ErrorFailed"));
    EXPECT_THAT(server.requests(Service::Social), SizeIs(earlierRequests + 1 + CheckinListViewController::kRetries));
    ui.settle();
    screenshotBothWays("checkin-failed");

    server.clearFaults();
    checkInElsewhere(server, "Zacharias", SampleTown::kCafe);
    pullDown();
    ui.waitFor("Zacharias");
    ui.settle();
    EXPECT_FALSE(ui.has("headerLabel"));

    server.inject(Service::Social, Fault::reply(R"({"data":[]})"));
    pullDown();
    ui.waitFor(getString("Checkins_Empty"));
    EXPECT_EQ(ui.find<KTUI::TableView>("tableView")->numberOfRows(), 0);

    server.inject(Service::Social, Fault::httpError(500));
    ui.tap("checkinButton");
    ui.waitFor(getString("Error_BadServer"));
    EXPECT_FALSE(ui.has(getString("Search_Searching")));

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    openList();
    EXPECT_TRUE(ui.has(getString("Checkins_ErrorNoConnection")));
    ui.tap("checkinButton");
    EXPECT_TRUE(ui.has(getString("NoConnection")));
}

TEST_F(Checkins, SharingThePositionChecksInWhereTheUserIsOrIsGoing) {
    logIn();
    for (const bool guiding : {false, true}) {
        if (guiding) {
            receiver.standAt(SampleTown::kCentre.as<KTNav::GeoPoint>());
            guide(attemptTo({destinationAt(SampleTown::kHouse)}));
        }
        flow().selectFind();
        ui.waitFor("Port Alder, CA");
        settle();
        ui.tap(guiding ? "wheelCompactShareButton" : "wheelShareButton");
        ui.tap("Facebook");
        ui.waitFor("checkinButton");
        ASSERT_TRUE(active<PublishCheckinViewController>());
        EXPECT_EQ(active<PublishCheckinViewController>()->action(),
                  guiding ? CheckinAction::NavigatingTo : CheckinAction::At);
        EXPECT_TRUE(ui.has(guiding ? "I'm navigating to" : "I'm at")) << guiding;
        if (guiding) {
            EXPECT_EQ(ui.text("nameLabel"), SampleTown::kHouse.streetLine);
        } else {
            EXPECT_NE(ui.text("nameLabel"), SampleTown::kHouse.streetLine);
            EXPECT_FALSE(ui.text("nameLabel").empty());
            EXPECT_FALSE(ui.has("hairline"));
            ui.tap("Add Comment");
            ui.type("Busy");
            ui.tap("Done");
            EXPECT_TRUE(ui.has("hairline") && ui.has("Edit Comment"));
            // Another place drops the comment meant for the first.
            ui.tap(SampleTown::kPizzeria.name);
            EXPECT_EQ(ui.text("nameLabel"), SampleTown::kPizzeria.name);
            EXPECT_TRUE(ui.has("Add Comment") && !ui.has("hairline"));
            EXPECT_TRUE(ui.has("I'm at"));
        }
    }
}

TEST_F(Checkins, SharingSurvivesACancelledLogInAndACancelledWait) {
    open(destinationAt(SampleTown::kHouse));
    ui.tap("shareButton");
    ui.tap("Facebook");
    EXPECT_TRUE(ui.has("I'm navigating to"));
    EXPECT_EQ(ui.text("nameLabel"), SampleTown::kHouse.streetLine);
    ui.tap("checkinButton");
    answerInBrowser("");
    EXPECT_FALSE(ui.has(getString("FacebookPublishTitle")));
    EXPECT_FALSE(ui.front<KTUI::Alert>());

    logIn();
    server.inject(Service::Publish, Fault::held());
    ui.tap("checkinButton");
    server.awaitRequests(Service::Publish, 1);
    ui.tap("Cancel");
    server.clearFaults();
    settle();
    ASSERT_TRUE(active<PublishCheckinViewController>());
    ui.tap("checkinButton");
    ui.waitUntil([] { return active<DestinationFullViewController>() != nullptr; });

    flow().openSearchResultsPlacesWithDefaultAddress(*destinationAt(SampleTown::kHouse)->getAddress(),
                                                     CheckinAction::NavigatingTo);
    ui.waitFor("checkinButton");
    EXPECT_EQ(ui.text("nameLabel"), SampleTown::kHouse.streetLine);
    ui.tap(SampleTown::kGasStation.name);
    EXPECT_EQ(ui.text("nameLabel"), SampleTown::kGasStation.name);
    EXPECT_TRUE(ui.has("I'm navigating to"));

    server.inject(Service::Publish, Fault::held());
    ui.tap("checkinButton");
    terminate();
}

} // namespace
} // namespace Testing
