#include "KTCore/event/EventManager.h"
#include "KTNav/address/AddressManager.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/search/NameDistanceCell.h"
#include "app/screens/search/SimpleSearchResultsViewController.h"
#include "app/screens/tests/search/SearchFixture.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include "KTUI/Label.h"
#include "KTUI/Theme.h"

namespace Testing {
namespace {

using KTNav::AddressManager;
using KTNav::GeoPoint;
using List = SearchResultsListViewController;

const GeoPoint kCentre = SampleTown::kCentre.as<GeoPoint>();

struct RecordingMap : DestinationListDelegate {
    void addDestination(Destination* destination) override { places.add(destination); }
    void setSelectedDestination(Destination* destination) override { selected = destination; }
    void clearDestinations() override { places.clear(); }
    void searchComplete() override {}
    void zoomToEncompassResults(bool) override {}
    void centerOnPoint(const GeoPoint& point) override { center = point; }
    void setError(const std::string& text) override { error = text; }
    void clearError() override { error.clear(); }
    bool allowMoreSearchResults() const override { return allowsMore; }
    void setAllowMoreSearchResults(bool allow) override { allowsMore = allow; }

    DestinationList places;
    Destination::Ref selected;
    GeoPoint center;
    std::string error;
    bool allowsMore = false;
};

class ResultsList : public SearchFixture, public SearchResultsListViewControllerDelegate {
protected:
    using SearchFixture::SearchFixture;
    void SetUp() override { startPhone(); }

    void listItemWasSelected() override {}
    void listWillBeginDragging() override {}
    void searchCompletedNotification(bool) override {}
    void updateLocationString(const std::string& name) override { placeName = name; }

    /// The screen owns the list.
    List& show(const List::Ptr& list) {
        list->setDelegate(this);
        list->setDestinationListDelegate(map);
        push(std::make_shared<SimpleSearchResultsViewController>("Results", list));
        return *list;
    }

    static List::Ptr cafes() { return List::withCategorySearch(AddressManager::findCategory("COFFEE"), kCentre); }
    static List::Ptr house() { return List::withAddressSearch(*destinationAt(SampleTown::kHouse)->getAddress()); }

    void awaitAnswers() {
        ui.waitUntil([] { return !AddressManager::isWaitingForResults({}); });
        ui.settle();
    }

    void awaitRequest(Service service) {
        ui.waitUntil([&] { return !server.requests(service).empty(); });
    }

    bool geocodesWithBing() {
        const size_t before = server.requests(Service::BingGeocode).size();
        KTNav::AddressResults found;
        AddressManager::geocode(SampleTown::kCity, &found);
        return server.requests(Service::BingGeocode).size() > before;
    }

    std::shared_ptr<RecordingMap> map = std::make_shared<RecordingMap>();
    std::string placeName;
};

TEST_F(ResultsList, PagesThroughACategoryAndKeepsTheMapInStep) {
    List& list = show(cafes());
    awaitAnswers();
    EXPECT_EQ(map->places, list.results());
    EXPECT_STREQ(map->selected->getName(), SampleTown::kCafe.name);
    EXPECT_TRUE(map->allowsMore);
    EXPECT_TRUE(ui.has(SampleTown::kCafe.streetLine));

    server.inject(Service::BingSearch, Fault::held());
    ui.tap("Load more results");
    EXPECT_TRUE(ui.has("Loading…"));
    KTCore::EventManager::broadcastEvent(EVENT_MORE_RESULTS_REQUESTED);
    server.clearFaults();
    awaitAnswers();
    EXPECT_EQ(map->places.getCount(), SampleTown::kCafeCount);
    EXPECT_EQ(ui.find<KTUI::TableView>("tableView")->numberOfRows(), SampleTown::kCafeCount);
    EXPECT_FALSE(map->allowsMore);

    flow().selectDestination(list.results().first());
    ui.settle();
    EXPECT_TRUE(ui.has(SampleTown::kCafe.name));
    ui.tap(SampleTown::kAccentedCafe.name);
    EXPECT_EQ(lastCall(), "open Café Marée");
}

TEST_F(ResultsList, AFailedSecondPageKeepsTheFirst) {
    List& list = show(cafes());
    awaitAnswers();
    const int firstPage = list.results().getCount();
    server.inject(Service::BingSearch, Fault::httpError(500));
    ui.tap("Load more results");
    awaitAnswers();
    EXPECT_EQ(ui.find<KTUI::TableView>("tableView")->numberOfRows(), firstPage);
    EXPECT_FALSE(ui.has("emptyLabel"));
}

TEST_F(ResultsList, AnAddressIsAskedOfBothGeocodersAndListedOnce) {
    const List& list = show(house());
    awaitAnswers();
    EXPECT_FALSE(server.requests(Service::BingGeocode).empty());
    EXPECT_EQ(server.requests(Service::DdsGeocode).size(), 1u);
    EXPECT_EQ(list.results().getCount(), 1);
    EXPECT_FALSE(ui.has("activityView"));
    EXPECT_TRUE(geocodesWithBing());

    server.inject(Service::BingGeocode, Fault::httpError(500), 2);
    const List& rescued = show(house());
    awaitAnswers();
    EXPECT_EQ(rescued.results().getCount(), 1);
}

TEST_F(ResultsList, AHouseNumberThatTheMapLacksGivesItsStreetAndSaysSo) {
    const auto asked = [](const char* street) {
        KTNav::Address address;
        address.setStreet(street);
        address.setCity(SampleTown::kCity);
        return address;
    };
    lookAt("search-street-only", [&] {
        const List& list = show(List::withAddressSearch(asked("9999 Cedar St")));
        awaitAnswers();
        ASSERT_EQ(list.results().getCount(), 1);
        EXPECT_TRUE(list.results()[0]->getAddress()->isStreetMatchOnly());
        EXPECT_TRUE(ui.has("Street only: house number not found"));
    });
    show(List::withAddressSearch(asked("415 Cedar St")));
    awaitAnswers();
    EXPECT_FALSE(ui.has("Street only: house number not found"));
}

TEST_F(ResultsList, GoingBackAbortsTheSecondRoundAndRestoresTheGeocoder) {
    server.inject(Service::DdsGeocode, Fault::held());
    show(house());
    awaitRequest(Service::DdsGeocode);
    flow().back();
    ui.settle();
    EXPECT_FALSE(AddressManager::isWaitingForResults({}));
    EXPECT_TRUE(geocodesWithBing());
}

TEST_F(ResultsList, ARefusedRequestEndsLikeAFailedOne) {
    AddressManager::setSearchContext(KTNav::Context::Type::None);
    const List& list = show(List::withSearch("coffee", kCentre));
    EXPECT_TRUE(list.errorMode());
    EXPECT_TRUE(ui.has("emptyLabel"));
    EXPECT_FALSE(ui.has("activityView"));
}

TEST_F(ResultsList, ANewTextDropsTheAnswerToTheOldOne) {
    server.inject(Service::BingSearch, Fault::held());
    List& list = show(List::withSearch("coffee", kCentre));
    awaitRequest(Service::BingSearch);
    list.setSearch("pizza");
    server.clearFaults();
    awaitAnswers();
    EXPECT_FALSE(list.hasResults());
    EXPECT_FALSE(ui.has("activityView"));

    list.startSearch();
    ui.waitFor(SampleTown::kPizzeria.name);
}

TEST_F(ResultsList, TheCoverOfALoadingListIsDarkAtNight) {
    server.inject(Service::BingSearch, Fault::held());
    show(cafes());
    awaitRequest(Service::BingSearch);
    const auto cover = ui.find<KTUI::View>("activityView");
    const auto text = ui.find<KTUI::Label>(getString("Search_Searching"));
    ASSERT_TRUE(cover && text);
    const auto dayLook = std::pair(cover->backgroundColor(), text->textColor());
    ASSERT_GT(dayLook.first.red, 0.8F);

    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_ON);
    ui.settle();
    EXPECT_EQ(cover->backgroundColor(), KTUI::Theme::kOverlay);
    EXPECT_EQ(text->textColor(), KTUI::Theme::kText);
    ui.screenshot("search-results-loading-night");

    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_OFF);
    ui.settle();
    EXPECT_EQ(std::pair(cover->backgroundColor(), text->textColor()), dayLook);
}

TEST_F(ResultsList, SearchesNearAPlaceThatTheUserPicksWhenThereAreSeveral) {
    const List::Ptr list = cafes();
    list->setLocation("Main Street");
    show(list);
    awaitAnswers();
    ASSERT_GT(list->results().getCount(), 1);
    EXPECT_EQ(map->error, "Please select a location on the left.");
    EXPECT_TRUE(map->places.isEmpty());

    const Destination::Ref place = list->results().last();
    server.inject(Service::BingSearch, Fault::held());
    ui.tap(ui.find<KTUI::TableView>("tableView")->cellAt(list->results().getCount() - 1));
    EXPECT_EQ(ui.find<KTUI::TableView>("tableView")->numberOfRows(), 0);
    EXPECT_EQ(map->center, place->getPoint());
    EXPECT_EQ(placeName, place->getName());
    server.clearFaults();
    awaitAnswers();
    EXPECT_EQ(map->error, "");
    EXPECT_FALSE(map->places.isEmpty());

    list->setLocation(SampleTown::kCityWithApostrophe);
    list->startSearch();
    awaitAnswers();
    EXPECT_THAT(placeName, testing::HasSubstr("O'Fallon"));
    EXPECT_TRUE(list->results().first()->getAddress()->hasName());
}

TEST_F(ResultsList, AHiddenListLeavesTheMapAlone) {
    const List::Ptr list = cafes();
    list->view()->setHidden(true);
    show(list);
    awaitAnswers();
    KTCore::EventManager::broadcastEvent(EVENT_MORE_RESULTS_REQUESTED);
    EXPECT_FALSE(AddressManager::isWaitingForResults({}));
    EXPECT_TRUE(map->places.isEmpty());

    list->view()->setHidden(false);
    list->viewDidAppear(false);
    EXPECT_EQ(map->places, list->results());
}

TEST_F(ResultsList, OneRowAtATimeSelectsTheRowThatItRestsOn) {
    List& list = show(cafes());
    awaitAnswers();
    const auto table = ui.find<KTUI::TableView>("tableView");
    list.view()->setHeight(table->rowHeight());
    list.setSingleCellMode(true);
    EXPECT_EQ(table->numberOfRows(), list.results().getCount());
    ui.drag("tableView", {0, -table->rowHeight()});
    EXPECT_EQ(map->selected, list.results()[1]);
}

/// Where each row's arrow points, turned back by the heading it was given, against the bearing from the user to its
/// place; both in degrees clockwise from north.
std::vector<std::pair<double, double>> arrowsAndBearings(KTUI::TableView& table, const List& list,
                                                         const GeoPoint& user) {
    std::vector<std::pair<double, double>> found;
    for (const auto& cell : table.visibleCells<NameDistanceCell>()) {
        const KTUI::View& arrow = *cell->directionArrow().subviews().front();
        const KTUI::Point tip = arrow.transform().apply(KTUI::Point(0, -1));
        const double shown = KTNav::GeoMath::radiansToDegrees(std::atan2(tip.x, -tip.y)) +
                             KTNav::GeoMath::radiansToDegrees(cell->heading());
        const Destination* place = list.results()[table.rowOf(cell.get())];
        const double bearing = KTNav::GeoMath::calcHeading(user, place->getAddress()->getPoint());
        found.emplace_back(shown, bearing);
    }
    return found;
}

TEST_F(ResultsList, EveryArrowPointsFromTheUserToItsPlace) {
    const GeoPoint user = SampleTown::kAccentedCafe.point.as<GeoPoint>();
    receiver.standAt(user);
    List& list = show(cafes());
    awaitAnswers();
    const auto table = ui.find<KTUI::TableView>("tableView");
    const auto expectAimed = [&](const char* when) {
        const auto arrows = arrowsAndBearings(*table, list, user);
        EXPECT_FALSE(arrows.empty()) << when;
        for (const auto& [shown, bearing] : arrows) {
            const double off = std::remainder(shown - bearing, 360.0);
            EXPECT_NEAR(off, 0, 2) << when << ": shown " << shown << ", bearing " << bearing;
        }
    };
    expectAimed("first page");
    const auto scrollToTheEnd = [&] {
        table->scrollRectToVisible(table->rectForRow(table->numberOfRows() - 1));
        ui.settle();
    };
    scrollToTheEnd();
    expectAimed("scrolled");
    ui.tap("Load more results");
    awaitAnswers();
    scrollToTheEnd();
    expectAimed("the second page");
    table->setContentOffset({});
    ui.settle();
    expectAimed("back at the top");
}

TEST_F(ResultsList, DuringASimulatedDriveArrowsAndDistancesStartWhereTheReceiverIs) {
    const GeoPoint user = kCentre;
    receiver.standAt(user);
    constexpr double kFacingDegrees = 200;
    receiver.report(user, 1, kFacingDegrees);
    GuidanceAttempt simulation = attemptTo({destinationAt(SampleTown::kOFallonHouse)});
    simulation.preflight = true;
    guide(simulation);
    constexpr double kCarAwayMetres = 500;
    ASSERT_TRUE(runUntil([&] { return KTNav::LocationManager::getActivePoint().calcDistance(user) > kCarAwayMetres; }));

    List& list = show(cafes());
    awaitAnswers();
    // The car drives on, and the rows hear of new headings, while the user reads them.
    constexpr int kReadingMs = 3000;
    advance(kReadingMs);
    ui.settle();
    const auto table = ui.find<KTUI::TableView>("tableView");
    const auto arrows = arrowsAndBearings(*table, list, user);
    ASSERT_FALSE(arrows.empty());
    for (const auto& cell : table->visibleCells<NameDistanceCell>()) {
        EXPECT_NEAR(KTNav::GeoMath::radiansToDegrees(cell->heading()), kFacingDegrees, 1);
    }
    for (const auto& [shown, bearing] : arrows) {
        EXPECT_NEAR(std::remainder(shown - bearing, 360.0), 0, 2) << "shown " << shown << ", bearing " << bearing;
    }
    const GeoPoint first = list.results().first()->getAddress()->getPoint();
    EXPECT_TRUE(ui.shows(UnitFormatter::formatDistance(user.calcDistance(first))));
}

/// Monaco, where places lie on every side of the user within a few hundred metres.
class ResultsListInMonaco : public ResultsList {
protected:
    ResultsListInMonaco() : ResultsList(mapFile()) {}
    void SetUp() override {}

    static std::filesystem::path mapFile() { return realMapFile("monaco"); }
};

TEST_F(ResultsListInMonaco, EveryArrowPointsFromTheUserToItsPlace) {
    if (mapFile().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    const GeoPoint user(43.7384, 7.4246);
    terminate();
    launchOptions = {KTUI::Edition::Phone, false};
    launch();
    receiver.standAt(user);
    push(std::make_shared<ManagedViewController>());
    List& list = show(List::withCategorySearch(AddressManager::findCategory("PARKING"), user));
    awaitAnswers();
    const auto table = ui.find<KTUI::TableView>("tableView");
    ui.screenshot("arrows-monaco", 2);
    for (const auto& [shown, bearing] : arrowsAndBearings(*table, list, user)) {
        EXPECT_NEAR(std::remainder(shown - bearing, 360.0), 0, 2) << "shown " << shown << ", bearing " << bearing;
    }
}

TEST_F(ResultsList, FitsBothEditions) {
    lookAt("search-results", [&] {
        show(cafes());
        awaitAnswers();
        ui.reveal("Load more results");
    });
    lookAt("search-no-results", [&] {
        show(List::withCityNameSearch("Nowhere"));
        awaitAnswers();
    });
    lookAt("search-waiting", [&] {
        server.inject(Service::BingSearch, Fault::held());
        show(cafes());
    });
}

} // namespace
} // namespace Testing
