#include "KTNav/address/AddressManager.h"
#include "KTPlatform/Reachability.h"
#include "KTUI/TableView.h"
#include "app/screens/destination/DestinationFullViewController.h"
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

    void expectNear(const Destination* destination, const SampleTown::Point& point) {
        constexpr double kNearMetres = 50;
        ASSERT_NE(destination, nullptr) << ui.dump();
        EXPECT_LT(destination->calculateDistance(point.as<GeoPoint>()), kNearMetres);
    }

    void expectSelected(const SampleTown::Point& point) { expectNear(flow().getSelectedDestination(), point); }

    /// What the destination screen shows when the search is over; null on any other screen.
    const Destination* openedDestination() {
        awaitAnswers();
        return KTUI::send(active<DestinationFullViewController>(), &DestinationFullViewController::destination);
    }

    void expectOpened(const SampleTown::Point& point) { expectNear(openedDestination(), point); }
};

TEST_F(Searching, FindsAnAddressAnIntersectionACityAndAPostalCode) {
    awaitCityDatabase();
    find("Address");
    ui.type(SampleTown::kOFallonHouse.streetLine);
    ui.fill("cityText", "o'f");
    ui.waitFor("O'Fallon, California");
    screenshotBothWays("search-address-menu");
    ui.tap("O'Fallon, California");
    ui.tap("Next");
    expectOpened(SampleTown::kOFallonHouse.point);

    ui.tap("Intersection");
    ui.type("Main St");
    ui.fill("street2Text", "Broadway");
    screenshotBothWays("search-intersection");
    ui.type("\n");
    expectOpened(SampleTown::kCrossing);

    ui.tap("City");
    ui.type("Port Alder\n");
    expectOpened(SampleTown::kCityCentre);

    ui.tap("ZIP Code");
    ui.type("9509");
    ui.waitFor("O'Fallon, California 95091");
    ui.tap("O'Fallon, California 95091");
    ASSERT_NE(openedDestination(), nullptr);
    EXPECT_STREQ(openedDestination()->getAddress()->getCity(), SampleTown::kCityWithApostrophe);
}

TEST_F(Searching, AHouseNumberThatTheMapLacksLeavesItsStreetListedWithTheNotice) {
    awaitCityDatabase();
    find("Address");
    ui.type("9999 Cedar St");
    ui.fill("cityText", "port a");
    ui.waitFor("Port Alder, California");
    ui.tap("Port Alder, California");
    ui.tap("Next");
    EXPECT_EQ(openedDestination(), nullptr) << "the street was opened as if it were the house";
    EXPECT_TRUE(ui.has("Street only: house number not found")) << ui.dump();

    ui.tap("Street only: house number not found");
    ASSERT_NE(openedDestination(), nullptr);
    EXPECT_THAT(openedDestination()->getAddress()->getStreet(), testing::HasSubstr("Cedar"));
}

TEST_F(Searching, TheArrowsStayInAFormFieldBesideTheMenuOfKinds) {
    for (const auto& [kind, keys] : {std::pair("Address", "12 Main"), std::pair("Latitude / Longitude", "36")}) {
        SCOPED_TRACE(kind);
        goTo(kind);
        ui.type(keys);
        const KTUI::View* field = KTUI::View::firstResponder();
        ASSERT_TRUE(field);
        ui.press(KTUI::Key::Down);
        EXPECT_EQ(KTUI::View::firstResponder(), field) << "the menu beside the form took the keys from its field";
        EXPECT_FALSE(KTUI::TableView::keyMarkHolder());
    }
}

TEST_F(Searching, OpensCoordinatesInAllThreeNotations) {
    for (const auto& [mode, keys] :
         {std::pair("DButton", "36.97086\n122.020767\n"), std::pair("DMButton", "36\n58.2516\n122\n1.246\n"),
          std::pair("DMSButton", "36\n58\n15\n122\n1\n15\n")}) {
        SCOPED_TRACE(mode);
        goTo("Latitude / Longitude");
        ui.tap(mode);
        ui.type(keys);
        expectOpened(SampleTown::kHouse.point);
    }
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

TEST_F(Searching, AnEmptiedSearchFieldLeavesNoAnswerToTheTextItHeld) {
    ui.tap("Search");
    ui.type("No Such Place\n");
    awaitAnswers();
    ui.tap("Elsewhere");
    ui.type(std::string(SampleTown::kCity) + "\n");
    awaitAnswers();
    ASSERT_TRUE(ui.shows("Nothing was found near that place")) << ui.dump();

    ui.tap("searchClearButton");
    ui.fill("elsewhereText", std::string(SampleTown::kHouse.streetLine) + ", " + SampleTown::kCity + "\n");
    awaitAnswers();
    EXPECT_FALSE(ui.has("emptyLabel")) << "the cleared text was searched near the new place:\n" << ui.dump();
    EXPECT_EQ(KTUI::View::firstResponder(), ui.find("searchText").get()) << "the search field did not ask for a text";

    ui.type("coffee");
    ui.fill("elsewhereText", std::string(SampleTown::kCity) + "\n");
    EXPECT_TRUE(ui.waitFor(SampleTown::kCafe.name)) << "the text typed in the search field was not searched for";

    // Another tab searches for the field's text too.
    ui.tap("searchClearButton");
    ui.type("No Such Place");
    ui.tap("Near Me");
    awaitAnswers();
    EXPECT_TRUE(ui.shows("Nothing was found")) << "the tab searched a text the field no longer reads:\n" << ui.dump();
    ui.tap("searchClearButton");
    ui.tap("Elsewhere");
    awaitAnswers();
    EXPECT_FALSE(ui.has("emptyLabel")) << "the cleared text was searched on another tab:\n" << ui.dump();
    EXPECT_EQ(KTUI::View::firstResponder(), ui.find("searchText").get()) << "the search field did not ask for a text";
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
    // The field keeps the keys after Return, so that a search is mended without reaching for it again.
    ui.type(" station");
    EXPECT_EQ(ui.text("searchText"), "gas station");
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
    expectOpened(SampleTown::kHouse.point);
}

TEST_F(Searching, TheAddressBookStandsBesideTheHome) {
    DestinationManager::get()->setHomeDestination(destinationAt(SampleTown::kHouse));
    find("Contacts");
    expectOpened(SampleTown::kHouse.point);
    EXPECT_EQ(leftPane()->title(), "Address Book");
    screenshotBothWays("search-address-book");
}

TEST_F(Searching, TheMenusMarkWhereAChoiceBeganAndReplaceTheirPane) {
    flow().openOriginSelection();
    expectOpened(SampleTown::kCentre);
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
