#include "app/core/SearchOnRoute.h"
#include "KTCore/Errors.h"
#include "KTNav/location/LocationManager.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::AddressManager;
using KTNav::AddressResults;
using KTNav::GeoPoint;
using KTNav::Location;
using KTNav::LocationManager;
using testing::ElementsAre;

class SearchingOnRoute : public AppFixture {
protected:
    void guideAcrossTown() {
        launchAt(kWestcliffHouse.point);
        guide(attemptTo({destinationAt(kOFallonHouse)}));
    }

    /// West along Main Street, past a few cafes, and into Broadway.
    void guideFromTheCentre() {
        launchAt(kShortTrip.from);
        guide(attemptTo({destinationAt(kShortTrip.to)}));
    }

    /// East along Main Street, past most of the town's cafes.
    void guideThroughTown() {
        launchAt(kRoundaboutTrip.from);
        guide(attemptTo({destinationAt(kGasStation)}));
    }

    int askForCafes(SearchOnRoute& search, const char* category = "COFFEE") {
        const auto keep = [this](int result, AddressResults* delivered) {
            lastResult = result;
            page = *delivered;
        };
        page.reset();
        return search.search(nullptr, AddressManager::findCategory(category), held, guidance().currentRoute(), keep);
    }

    void nextPage(SearchOnRoute& search, const char* category = "COFFEE") {
        ASSERT_EQ(askForCafes(search, category), 0);
        runUntil([this] { return page.has_value(); });
        EXPECT_EQ(page->startIndex, held);
        held += page->resultCount;
    }

    /// The places of a whole new search, page after page, by name.
    std::map<std::string, GeoPoint> listEvery(const char* category = "COFFEE") {
        SearchOnRoute search;
        held = 0;
        std::map<std::string, GeoPoint> places;
        do {
            nextPage(search, category);
            for (const auto& place : *page) {
                places.emplace(place->getName(), place->getPoint());
            }
        } while (page->moreResults);
        return places;
    }

    void standAt(const GeoPoint& point) {
        receiver.standAt(point);
        runUntil(
            [&point] { return LocationManager::getPoint(Location::Type::Sensor).calcDistance(point) < kFixMetres; });
    }

    size_t searchesMade() const { return server.requests(Service::BingSearch).size(); }

    /// Asks the route for the nearest place on it, whichever way the road runs there.
    static constexpr float kAnyHeading = -1;
    /// Near enough for a new fix to have arrived.
    static constexpr double kFixMetres = 2;

    std::optional<AddressResults> page;
    int lastResult = 0;
    int held = 0;
};

TEST_F(SearchingOnRoute, PagesThroughEveryPlaceThatItFindsAndEachOnlyOnce) {
    configure("Bing", "countResultsToDisplay", "3");
    guideThroughTown();
    SearchOnRoute search;
    std::set<std::string> places;
    do {
        const size_t asked = searchesMade();
        nextPage(search);
        const bool isCutShort = searchesMade() - asked == SearchOnRoute::kMostSearchesPerPage;
        ASSERT_TRUE(page->getCount() == 3 || !page->moreResults || (isCutShort && !page->isEmpty()));
        for (const auto& cafe : *page) {
            EXPECT_TRUE(places.insert(cafe->toLongString(true, true).str()).second);
        }
    } while (page->moreResults);
    EXPECT_GT(held, 3);

    nextPage(search);
    EXPECT_TRUE(page->isEmpty()) << "Results were left behind";
}

TEST_F(SearchingOnRoute, ListsThePlacesBesideTheWayAheadAndNoneThatTheUserHasPassed) {
    // So few to a reply that the first search reaches as far as the route's end, but not the cafes beside it there.
    configure("Bing", "countResultsToDisplay", "4");
    guideFromTheCentre();
    const auto cafes = listEvery();

    struct Cafe {
        const char* name;
        bool isOnTheWay;
    };
    // Along Main Street to the west, one on it and one beyond the turn; just behind the start, further behind,
    // and 2 km east.
    for (const Cafe& cafe : {Cafe{"Daily Grind", true}, Cafe{"Morning Tide", true}, Cafe{kCafe.name, false},
                             Cafe{"Foghorn Roasters", false}, Cafe{"The Copper Kettle", false}}) {
        EXPECT_EQ(cafes.contains(cafe.name), cafe.isOnTheWay) << cafe.name;
    }
}

TEST_F(SearchingOnRoute, ListsAPlaceBesideTheUsersOwnStretchOfRoadUntilTheUserHasPassedIt) {
    guideThroughTown();
    const KTNav::Route& route = *guidance().currentRoute();
    const GeoPoint cafe = listEvery().at("Bean & Leaf");
    KTNav::Route::Position abreast;
    route.snapTo(cafe, nullptr, kAnyHeading, KTNav::Route::kWholeRoute, &abreast);

    struct Stand {
        float fraction;
        bool isListed;
    };
    // Both past the middle of the segment, where its end is the route point nearest the user: once short of the
    // cafe, once beyond it.
    const Stand shortOfIt{0.55f, true};
    const Stand beyondIt{0.95f, false};
    ASSERT_GT(abreast.fraction, shortOfIt.fraction);
    ASSERT_LT(abreast.fraction, beyondIt.fraction);
    for (const Stand& stand : {shortOfIt, beyondIt}) {
        const GeoPoint user = route.getPoint({abreast.segment, stand.fraction});
        ASSERT_LT(user.calcDistance(route.getSegmentEndPoint(abreast.segment)),
                  user.calcDistance(route.getSegmentStartPoint(abreast.segment)));
        standAt(user);
        EXPECT_EQ(listEvery().contains("Bean & Leaf"), stand.isListed) << stand.fraction;
    }
}

TEST_F(SearchingOnRoute, AsksOnlyAFewTimesForAPageWherePlacesCrowdTheRoad) {
    // Main Street's restaurants stand so close together that a reply reaches far less than a short detour's width.
    guideFromTheCentre();
    SearchOnRoute search;
    std::set<std::string> names;
    do {
        const size_t asked = searchesMade();
        nextPage(search, "FOOD_ALL");
        EXPECT_LE(searchesMade() - asked, SearchOnRoute::kMostSearchesPerPage);
        for (const auto& place : *page) {
            names.insert(place->getName());
        }
    } while (page->moreResults);
    // Every restaurant within a short detour of the way, as a search at each point of the route finds them.
    EXPECT_THAT(names,
                ElementsAre("Golden Lantern", "Lemongrass Kitchen", "Luigi's Pizza", "Main Street Diner", "Nonna Rosa",
                            "Saffron House", "Slice of the Bay", "Sushi Nami", "The Salty Oyster"));
}

TEST_F(SearchingOnRoute, BeginsWhereTheUserIs) {
    guideAcrossTown();
    driveUntil([this] { return receiver.position().calcDistance(kOFallonHouse.point.as<GeoPoint>()) < 200; });
    SearchOnRoute search;
    nextPage(search);
    EXPECT_LT(page->center.calcDistance(receiver.position()), 200);
}

TEST_F(SearchingOnRoute, EndsWithTheErrorOfAFailingServiceAndFallsSilentWhenDestroyed) {
    guideAcrossTown();
    server.inject(Service::BingSearch, Fault::httpError(500), LocalServices::kAlways);
    auto search = std::make_unique<SearchOnRoute>();
    nextPage(*search);
    EXPECT_NE(lastResult, KTCore::ERROR_NONE);
    EXPECT_FALSE(page->moreResults);

    server.clearFaults();
    askForCafes(*search);
    search.reset();
    settle();
    EXPECT_FALSE(page);
}

} // namespace
} // namespace Testing
