#include "KTNav/address/AddressManager.h"
#include "app/screens/destination/CheckinListViewController.h"
#include "app/screens/destination/DestinationCell.h"
#include "app/screens/destination/DestinationCheckinSubview.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/destination/EditFavoriteViewController.h"
#include "app/screens/destination/EditRouteViewController.h"
#include "app/screens/destination/PublishCheckinViewController.h"
#include "app/screens/destination/RecentDestinationsViewController.h"
#include "app/screens/search/SimpleSearchResultsViewController.h"
#include "app/screens/tests/base/ScreenFixture.h"
#include "app/services/OnlineServices.h"
#include "app/services/social/FacebookLayer.h"
#include "tests/support/services/ServiceSteps.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace testing;
using KTNav::GeoPoint;

class PictureList : public SearchResultsListViewController {
public:
    PictureList()
        : SearchResultsListViewController(
              {.type = SearchType::Wiki, .nearThisPoint = SampleTown::kCentre.as<GeoPoint>()}) {}
    bool useWikiCells() const override { return true; }
};

class PhoneDestinations : public ScreenFixture {
protected:
    void SetUp() override {
        startPhone();
        receiver.standAt(SampleTown::kCentre.as<GeoPoint>());
    }

    AppDelegate::Parts makeParts() override {
        AppDelegate::Parts parts = ScreenFixture::makeParts();
        parts.services = std::make_unique<OnlineServices>();
        return parts;
    }

    static Destination::Ref longNamedCafe() {
        Destination::Ref cafe = destinationAt(SampleTown::kAccentedCafe);
        cafe->setName("Café Marée at the Old Harbor Market");
        return cafe;
    }

    void look(const std::string& name) {
        for (const char* suffix : {"-portrait", "-landscape"}) {
            awaitTiles();
            ui.screenshot("phone-" + name + suffix);
            EXPECT_THAT(ui.truncatedTexts(), IsEmpty()) << name << suffix;
            ui.rotate();
        }
    }
};

TEST_F(PhoneDestinations, EveryScreenFitsBothWays) {
    const Destination::Ref cafe = DestinationManager::get()->findOrAddDestination(longNamedCafe());
    cafe->setFavorite(true);
    push(std::make_shared<DestinationFullViewController>(cafe));
    look("destination");
    EXPECT_FALSE(ui.has("View on Map"));
    EXPECT_EQ(ui.find("editButton")->frame(), KTUI::Rect(210, 0, 105, 44));
    // Each button of the bar is a whole touch target, which the bar shows whole.
    for (const char* button : {"navigationChoicesButton", "shareButton", "editButton"}) {
        EXPECT_GE(ui.find(button)->height(), 44) << button;
        EXPECT_GE(ui.find("buttonBarContainer")->height(), ui.find(button)->height()) << button;
    }
    ui.rotate();
    EXPECT_EQ(ui.find("View on Map")->frame(), KTUI::Rect(357, 0, 119, 44));
    ui.rotate();

    push(std::make_shared<RecentDestinationsViewController>());
    look("stored");
    push(std::make_shared<PublishCheckinViewController>(CheckinAction::At, Place::at(*cafe->getAddress())))
        ->setComment("The crêpes are worth the detour.");
    look("publish");
    guide(attemptTo({cafe, destinationAt(SampleTown::kMuseum), destinationAt(SampleTown::kHouse)}));
    push(std::make_shared<EditRouteViewController>());
    look("stops");
}

TEST_F(PhoneDestinations, OnItsSideTheMapEndsAtTheFootOfTheScreen) {
    push(std::make_shared<DestinationFullViewController>(longNamedCafe()));
    ui.rotate();
    awaitTiles();
    const KTUI::ViewPtr map = ui.find("mapViewContainer");
    const KTUI::Rect shown = map->convertTo(map->bounds(), nullptr);
    EXPECT_EQ(shown.bottom(), ui.window().height());
    // The map is centred on the place, and its credit stands at its foot: both must lie in what can be seen.
    const KTUI::ViewPtr credit = ui.find("bingLogo");
    EXPECT_LE(credit->convertTo(credit->bounds(), nullptr).bottom(), ui.window().height());
}

TEST_F(PhoneDestinations, TheFormFindsAMissingAddressAndScrollsToTheFieldInUse) {
    const auto point = KTCore::makeRef<Destination>(KTNav::Address(SampleTown::kHouse.point.as<GeoPoint>()));
    point->setName("Hidden without an address");
    push(std::make_shared<EditFavoriteViewController>(point));
    ui.waitFor(SampleTown::kHouse.streetLine);
    EXPECT_EQ(ui.find<KTUI::TextField>("nameField")->text(), "");
    look("edit");

    const auto form = ui.find<KTUI::ScrollView>("scrollView");
    ui.fill("phoneField", "555");
    EXPECT_GT(form->contentOffset().y, 0);
    // The field's whole row, the room above its box included, comes into sight with some room above it.
    const KTUI::View* row = ui.find("phoneField")->superview()->superview();
    EXPECT_EQ(row->convertTo(KTUI::Point(), form.get()).y - form->contentOffset().y, 36);
    ui.type("\n");
    EXPECT_EQ(form->contentOffset().y, 0);
    EXPECT_STREQ(point->getAddress()->getPhoneNumber(), "");
}

TEST_F(PhoneDestinations, OfTwoCheckinsChosenInARowTheSecondIsStored) {
    checkInElsewhere(server, "Zacharias", SampleTown::kCafe);
    checkInElsewhere(server, "Ada", SampleTown::kAccentedCafe);
    app().facebookLayer()->authorize();
    ui.application().openURL(answerSocialLogIn(server, desktop.openedURLs.back(), "Me"));
    push(std::make_shared<CheckinListViewController>());
    ui.waitFor("Ada");
    ui.settle();
    look("checkins");

    server.inject(Service::BingGeocode, Fault::held());
    ui.tap("Zacharias");
    server.awaitRequests(Service::BingGeocode, 1);
    ui.tap("Ada");
    server.clearFaults();
    ui.waitUntilGone("activityView");
    const DestinationList stored = DestinationManager::get()->queryRecentDestinations();
    ASSERT_EQ(stored.getCount(), 1);
    EXPECT_STREQ(stored.first()->getName(), SampleTown::kAccentedCafe.name);

    server.inject(Service::BingGeocode, Fault::httpError(500));
    ui.tap("Zacharias");
    ui.waitFor("Unable to locate this destination");
}

TEST_F(PhoneDestinations, APictureRowNeverShowsThePictureOfItsEarlierPlace) {
    KTNav::AddressManager::setSearchContext(KTNav::Context::Type::GenericSearch);
    const auto list = std::make_shared<PictureList>();
    push(std::make_shared<SimpleSearchResultsViewController>("Articles", list));
    ui.waitFor(SampleTown::kMuseum.name);
    look("picture-rows");
    push(std::make_shared<DestinationFullViewController>(list->results().first()));
    look("article");

    KTNav::Address pictured = *list->results().first()->getAddress();
    pictured.setImgURL((pictured.getImgURL() + std::string("?again")).c_str());
    const auto row = std::make_shared<DestinationCell>();
    ui.show(row);
    row->setAddress(&pictured);
    row->setDestination(destinationAt(SampleTown::kHouse));
    settle();
    EXPECT_THAT(ui.dump(), HasSubstr("wiki_list_placeholder"));
    row->setAddress(&pictured);
    EXPECT_THAT(ui.dump(), Not(HasSubstr("wiki_list_placeholder")));
}

TEST_F(PhoneDestinations, TheCheckinPanelForgetsAFriendThatIsTakenAway) {
    const auto checkin = std::make_shared<Checkin>();
    checkin->from_name = "Zoë";
    checkin->coordinates = SampleTown::kCafe.point.as<GeoPoint>();
    const auto panel = ui.show(std::make_shared<DestinationCheckinSubview>(longNamedCafe(), checkin));
    panel->updateDisplay();
    EXPECT_TRUE(ui.has("Zoë"));
    panel->setCheckin(nullptr);
    panel->updateDisplay();
    EXPECT_FALSE(ui.has("Zoë"));
    EXPECT_EQ(panel->find("distanceLabel")->shownText(), "");
}

} // namespace
} // namespace Testing
