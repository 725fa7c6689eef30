#include "KTNav/address/AddressManager.h"
#include "KTPlatform/Reachability.h"
#include "app/screens/search/AddressViewController.h"
#include "app/screens/search/SelectOriginViewController.h"
#include "app/screens/search/SetupHomeViewController.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using KTNav::AddressManager;
using KTNav::GeoPoint;

class Searching : public WholeAppFixture {
protected:
    void SetUp() override { start(); }

    void goTo(const std::string& row) {
        flow().selectGoTo();
        ui.settle();
        ui.tap(row);
    }

    void find(const std::string& segment) {
        flow().selectFind();
        ui.settle();
        ui.tap(segment);
    }

    void awaitAnswers() {
        ui.waitUntil([] { return !AddressManager::isWaitingForResults({}); });
        ui.settle();
    }

    void awaitCityDatabase() {
        ui.waitUntil([] {
            KTNav::AddressResults cities;
            AddressManager::queryPostalCodes("950", "US", 1, &cities);
            return !cities.isEmpty();
        });
    }

    void expectSelected(const SampleTown::Point& point) {
        constexpr double kNearMetres = 50;
        awaitAnswers();
        ASSERT_NE(flow().getSelectedDestination(), nullptr) << ui.dump();
        EXPECT_LT(flow().getSelectedDestination()->calculateDistance(point.as<GeoPoint>()), kNearMetres);
    }
};

TEST_F(Searching, FindsAnAddressAnIntersectionAndACity) {
    awaitCityDatabase();
    find("Address");
    ui.type(SampleTown::kOFallonHouse.streetLine);
    ui.fill("cityText", "o'f");
    ui.waitFor("O'Fallon, California");
    screenshotBothWays("search-address-menu");
    ui.tap("O'Fallon, California");
    ui.tap("Next");
    expectSelected(SampleTown::kOFallonHouse.point);

    ui.tap("Intersection");
    ui.type("Main St");
    ui.fill("street2Text", "Broadway");
    screenshotBothWays("search-intersection");
    ui.type("\n");
    expectSelected(SampleTown::kCrossing);

    ui.tap("City");
    ui.type("Port Alder\n");
    expectSelected(SampleTown::kCityCentre);
}

TEST_F(Searching, AFailedSearchSaysWhyAndKeepsTheTypedText) {
    goTo("Address");
    ui.type("1 Nowhere Lane");
    const auto expectFailure = [this](const std::string& message) {
        ui.tap("Next");
        awaitAnswers();
        EXPECT_THAT(ui.text("emptyLabel"), testing::HasSubstr(message));
        ui.tap("Back");
        EXPECT_EQ(ui.text("streetText"), "1 Nowhere Lane");
    };
    expectFailure("Nothing was found");

    server.inject(Service::BingGeocode, Fault::httpError(500));
    server.inject(Service::DdsGeocode, Fault::httpError(500));
    expectFailure("The server could not be reached");

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    expectFailure("needs a network connection");
}

TEST_F(Searching, BrowsesTheCategoriesDownToASecondPage) {
    find("Categories");
    EXPECT_EQ(leftPane()->title(), "All Categories");
    EXPECT_EQ(active()->title(), "Automotive");
    ui.tap("Food");
    EXPECT_EQ(flow().getParentOf(*active()), leftPane());
    screenshotBothWays("search-categories");
    ui.tap("Pizza");
    ui.waitFor(SampleTown::kPizzeria.name);

    find("Coffee");
    ui.waitFor(SampleTown::kCafe.name);
    screenshotBothWays("search-category-results");
    ui.tap("Load more results");
    awaitAnswers();
    EXPECT_EQ(ui.find<KTUI::TableView>("tableView")->numberOfRows(), SampleTown::kCafeCount);
    ui.tap(SampleTown::kAccentedCafe.name);
    expectSelected(SampleTown::kAccentedCafe.point);
}

TEST_F(Searching, FindsAnArticleAndThenATextAlongTheRoute) {
    find("Articles");
    ui.waitFor(SampleTown::kMuseum.name);
    ui.tap(SampleTown::kMuseum.name);
    expectSelected(SampleTown::kMuseum.point);
    EXPECT_TRUE(flow().getSelectedDestination()->isWiki());

    guide(attemptTo({destinationAt(SampleTown::kOFallonHouse)}));
    find("Search");
    ui.tap("On Route");
    ui.type("gas\n");
    ui.waitFor(SampleTown::kGasStation.name);
}

TEST_F(Searching, AContactWithoutACityOpensTheFormToCompleteIt) {
    desktop.addressBookFolders = {writeFile("contacts/zoe.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Müller;Zoë\n"
                                                                "ADR:;;415 Cedar Street;;CA;;\nEND:VCARD\n")
                                      .parent_path()};
    goTo("Contacts");
    ui.tap("Zoë Müller");
    ui.tap(SampleTown::kHouse.streetLine);
    ASSERT_TRUE(active<AddressViewController>()) << ui.dump();
    EXPECT_EQ(ui.text("stateText"), "California");
    ui.tap("Next");
    expectSelected(SampleTown::kHouse.point);
}

TEST_F(Searching, TheMenusMarkWhereAChoiceBeganAndReplaceTheirPane) {
    push<SelectOriginViewController>();
    ui.tap("Address");
    const auto menu = leftPane<SelectOriginViewController>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(active()->checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN));
    EXPECT_FALSE(ui.has("Home"));
    ui.tap("Latitude / Longitude");
    EXPECT_EQ(flow().getParentOf(*active()), menu);
    screenshotBothWays("search-origin");

    const auto outer = push<SetupHomeViewController>();
    screenshotBothWays("search-home-setup");
    EXPECT_TRUE(outer->getSpecialStateFlag(SPECIAL_STATE_SETTING_HOME));
    EXPECT_FALSE(push<SetupHomeViewController>()->getSpecialStateFlag(SPECIAL_STATE_SETTING_HOME));

    DestinationManager::get()->setHomeDestination(destinationAt(SampleTown::kHouse));
    push<SelectOriginViewController>();
    EXPECT_TRUE(ui.has("Home"));
}

} // namespace
} // namespace Testing
