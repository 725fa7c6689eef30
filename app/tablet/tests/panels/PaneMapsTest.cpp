#include "KTPlatform/Reachability.h"
#include "app/core/Strings.h"
#include "app/services/social/Checkin.h"
#include "app/stores/DestinationManager.h"
#include "app/tablet/maps/DestinationCheckinViewController_ipad.h"
#include "app/tablet/maps/EditRouteMapViewController_ipad.h"
#include "app/tablet/panels/NavigateOptionsViewController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

class PaneMaps : public WholeAppFixture {
protected:
    void SetUp() override { start(); }

    void editRoute() {
        guidance().editRoute();
        ui.settle();
    }
    void tapMiddleOf(const KTUI::ViewPtr& view) { ui.tapAt(view->convertTo(view->bounds().center(), nullptr)); }
    void tapFlag(int index) {
        const auto screen = active<EditRouteMapViewController_ipad>();
        ASSERT_TRUE(screen) << ui.dump();
        screen->mapView()->refreshNow();
        tapMiddleOf(screen->waypointOverlays().at(index)->view());
    }
    bool offersNext() { return ui.has("splitTitleNextButton"); }

    static void selectCheckin(const SampleTown::Site& site) {
        const auto checkin = std::make_shared<Checkin>();
        checkin->from_name = "Ada Okafor";
        checkin->place_name = site.name;
        checkin->coordinates = site.point.as<KTNav::GeoPoint>();
        checkin->creation_date = KTCore::DateTime::getCurrent();
        flow().setSelectedCheckin(checkin);
    }
    /// Beside a menu, for the list of check-ins would first ask the user to log in.
    void showCheckinPane() {
        flow().selectSettings();
        ui.settle();
        push<DestinationCheckinViewController_ipad>();
    }
};

TEST_F(PaneMaps, FlagsAndRowsMarkTheStopsThatAreThenDeleted) {
    guide(attemptTo(
        {destinationAt(SampleTown::kHouse), destinationAt(SampleTown::kMuseum), destinationAt(SampleTown::kPizzeria)}));
    const DestinationList stops = guidance().copyRemainingDestinationsList();
    ASSERT_EQ(stops.getCount(), 2);

    editRoute();
    tapMiddleOf(ui.find(SampleTown::kMuseum.name));
    EXPECT_TRUE(offersNext());
    tapFlag(1);
    EXPECT_FALSE(offersNext());
    tapFlag(0);
    EXPECT_TRUE(stops[0]->deleteMark && offersNext());
    ui.waitUntilGone("activityView");
    screenshotBothWays("stop-map");
    ui.tap("Back");
    EXPECT_FALSE(stops[0]->deleteMark);

    editRoute();
    tapFlag(1);
    ui.tap("splitTitleNextButton");
    EXPECT_FALSE(stops[1]->deleteMark);
    ui.waitUntil([] { return guidance().currentRoute() && guidance().currentRoute()->getWaypointCount() == 2; });
    EXPECT_EQ(guidance().currentDestination(), stops[0].get());
}

TEST_F(PaneMaps, ACheckinBecomesADestinationThatIsStoredOnlyWhenUsed) {
    showCheckinPane();
    EXPECT_TRUE(ui.has(getString("Destination_SelectCheckin")));
    selectCheckin(SampleTown::kCafe);
    selectCheckin(SampleTown::kMuseum);
    ui.waitFor("Navigate");
    EXPECT_TRUE(ui.has(SampleTown::kMuseum.name) && ui.shows("Ada Okafor") && ui.has("saveButton"));
    EXPECT_TRUE(DestinationManager::get()->queryRecentDestinations().isEmpty());
    ui.waitUntilGone("activityView");
    screenshotBothWays("checkin-pane");

    ui.tap("Navigate");
    ASSERT_TRUE(active<NavigateOptionsViewController_ipad>());
    ui.tap("Back");
    DestinationManager::get()->setHomeDestination(DestinationManager::get()->queryRecentDestinations().first());
    EXPECT_EQ(active()->title(), getString("Destination_TitleHome"));
    EXPECT_TRUE(ui.has("editButton"));

    active()->splitScreenAncestor()->setSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    push<DestinationCheckinViewController_ipad>();
    selectCheckin(SampleTown::kCafe);
    ui.waitFor("Start Here");
    EXPECT_FALSE(offersNext());
    ui.tap("Start Here");
    ASSERT_TRUE(DestinationManager::get()->getOrigin());
    EXPECT_STREQ(DestinationManager::get()->getOrigin()->getName(), SampleTown::kCafe.name);
}

TEST_F(PaneMaps, NavigateIsNotOfferedWhileTheCoverHidesAnEarlierCheckin) {
    showCheckinPane();
    selectCheckin(SampleTown::kCafe);
    ui.waitFor("Navigate");
    flow().setSelectedCheckin(nullptr);
    EXPECT_TRUE(ui.has(getString("Destination_SelectCheckin")));
    EXPECT_FALSE(offersNext());

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    selectCheckin(SampleTown::kMuseum);
    ui.waitFor(getString("Search_ErrorNoConnection"));
    EXPECT_FALSE(offersNext() || ui.has("activitySpinner"));
    showCheckinPane();
    EXPECT_TRUE(ui.has(getString("Search_ErrorNoConnection")));
}

} // namespace
} // namespace Testing
