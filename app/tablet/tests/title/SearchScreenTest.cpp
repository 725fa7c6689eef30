#include "KTNav/address/AddressCategory.h"
#include "KTUI/Button.h"
#include "KTUI/TableView.h"
#include "KTUI/TextField.h"
#include "app/screens/base/ModalWebPageViewController.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTUI::Button;
using KTUI::Rect;
using testing::IsEmpty;

class SearchScreen : public WholeAppFixture {
protected:
    void open(const std::string& text) {
        flow().openSearchResults(text, kCentre.as<KTNav::GeoPoint>());
        ui.settle();
    }
};

TEST_F(SearchScreen, WaitsForATextAndForgetsTypingThatWasNotCommitted) {
    start();
    open("");
    EXPECT_TRUE(ui.find("searchText")->isFirstResponder());
    EXPECT_FALSE(ui.has("searchClearButton"));
    EXPECT_THAT(server.requests(Service::BingSearch), IsEmpty());
    EXPECT_EQ(ui.find("elsewhereTab")->frame(), Rect(154, 6, 154, 42));

    const auto page = ModalWebPageViewController::withBundleURL("faq.html", "Help");
    page->open();
    EXPECT_FALSE(KTUI::View::firstResponder());
    page->close();
    ui.settle();

    ui.type("coffee\n");
    ui.waitFor(kCafe.name);
    screenshotBothWays("tablet-search");
    ui.tap("searchClearButton");
    EXPECT_EQ(ui.find<KTUI::TextField>("searchText")->text(), "");
    // Return took the keyboard away; emptying the field gives it back for the next search.
    EXPECT_TRUE(ui.find("searchText")->isFirstResponder());
    ui.type("pizz");
    EXPECT_EQ(ui.text("searchText"), "pizz");
    ui.tap("Load more results");
    EXPECT_EQ(ui.text("searchText"), "coffee");
    EXPECT_FALSE(KTUI::View::firstResponder());
}

TEST_F(SearchScreen, ACategoryThatNeedsATextWaitsForItAndAnAirportAsksForItsIdentifier) {
    start();
    for (const std::string title : {"Airports", "Airfields"}) {
        const auto category = KTCore::makeRef<KTNav::AddressCategory>();
        category->setId("TRAVEL_AIRPORT");
        category->setTitle(title.c_str());
        category->setUserStringReq(true);
        flow().openSearchCategory(category);
        ui.settle();
        EXPECT_EQ(ui.text("splitTitleLeftTitle"), title);
        const auto field = ui.find<KTUI::TextField>("searchText");
        EXPECT_TRUE(field->isFirstResponder()) << title;
        EXPECT_EQ(field->placeholder() == "Enter Airport Identifier", title == "Airports");
        ui.tap("splitTitleBackButton");
    }
    EXPECT_THAT(server.requests(Service::BingSearch), IsEmpty());
}

TEST_F(SearchScreen, SearchesNearANamedPlaceAndRemembersIt) {
    start();
    open("coffee");
    ui.waitFor(kCafe.name);
    EXPECT_FALSE(ui.has("searchText"));
    EXPECT_EQ(ui.text("splitTitleLeftTitle"), "coffee");

    flow().setSelectedDestination(nullptr);
    ui.tap("elsewhereTab");
    EXPECT_FALSE(ui.has(kCafe.name));
    ui.type("o'fallon\n");
    ui.waitUntil([] { return flow().getSelectedDestination(); });
    const std::string resolved = ui.text("elsewhereText");
    EXPECT_THAT(resolved, testing::StartsWith(kCityWithApostrophe));
    EXPECT_EQ(std::string(PrefsManager::get(PrefStringName::SearchLocationString)), resolved);
    EXPECT_STREQ(flow().getSelectedDestination()->getAddress()->getCity(), kCityWithApostrophe);
    awaitTiles();
    ui.screenshot("tablet-search-elsewhere");

    ui.tap("splitTitleBackButton");
    open("pizza");
    ui.tap("elsewhereTab");
    EXPECT_EQ(ui.text("elsewhereText"), resolved);
    EXPECT_FALSE(KTUI::View::firstResponder());
}

TEST_F(SearchScreen, TheRouteTabsComeWithGuidanceAndGoWithItUnlessTheyHoldResults) {
    start();
    const auto searchWhileGuiding = [&](const std::string& text) {
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        guide(attemptTo({destinationAt(kShortTrip.to)}));
        flow().selectFind();
        ui.settle();
        open(text);
        ui.tap("onRouteTab");
    };

    searchWhileGuiding("");
    EXPECT_EQ(ui.find("nearDestinationTab")->frame(), Rect(154, 6, 77, 42));
    guidance().stopGuidance();
    EXPECT_FALSE(ui.has("onRouteTab"));
    EXPECT_FALSE(ui.find<Button>("nearMeTab")->isEnabled()) << "The tab on show is the disabled one";

    searchWhileGuiding("pizza");
    ui.waitFor(kPizzeria.name);
    screenshotBothWays("tablet-search-on-route");
    guidance().stopGuidance();
    EXPECT_TRUE(ui.has("onRouteTab"));
    EXPECT_TRUE(ui.has(kPizzeria.name));
}

TEST_F(SearchScreen, TheArrowsLeaveTheFieldForTheResultsAndReturnChoosesTheMarkedOne) {
    start();
    open("");
    ui.type("pizza\n");
    ui.waitFor(kPizzeria.name);
    ASSERT_STREQ(flow().getSelectedDestination()->getName(), kPizzeria.name);
    const size_t searches = server.requests(Service::BingSearch).size();

    ui.tap("searchText");
    ui.press(KTUI::Key::Down);
    EXPECT_FALSE(KTUI::View::firstResponder()) << "the field still has the keys that the list took";
    ui.press(KTUI::Key::Return);
    ui.settle();
    EXPECT_STRNE(flow().getSelectedDestination()->getName(), kPizzeria.name) << "the next result was not chosen";
    EXPECT_EQ(server.requests(Service::BingSearch).size(), searches) << "Return searched again";
    EXPECT_TRUE(active<DestinationFullViewController>()) << "Return on the row did not go on to its place";
}

TEST_F(SearchScreen, TabStopsAtTheResultsWhoseLastRowLoadsMore) {
    start();
    open("");
    ui.type("coffee\n");
    ui.waitFor("Load more results");
    ui.tap("searchText");
    ui.press(KTUI::Key::Tab);
    const KTUI::TableView* results = KTUI::TableView::keyMarkHolder();
    ASSERT_TRUE(results) << "Tab passed the results";
    EXPECT_FALSE(KTUI::View::firstResponder());
    ui.press(KTUI::Key::Tab);
    EXPECT_EQ(ui.window().focusedControl(), ui.find("splitTitleBackButton").get());
    EXPECT_FALSE(KTUI::TableView::keyMarkHolder()) << "a row still looks marked beside the ring";
    ui.press(KTUI::Key::Tab, true);
    ASSERT_EQ(KTUI::TableView::keyMarkHolder(), results) << "Shift+Tab passed the results";

    const size_t searches = server.requests(Service::BingSearch).size();
    for (int row = 1; row < results->numberOfRows(); ++row) {
        ui.press(KTUI::Key::Down);
    }
    ui.press(KTUI::Key::Return);
    EXPECT_TRUE(ui.waitUntil([&] { return server.requests(Service::BingSearch).size() > searches; }));
}

} // namespace
} // namespace Testing
