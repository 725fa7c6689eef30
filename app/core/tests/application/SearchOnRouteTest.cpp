#include "app/core/SearchOnRoute.h"
#include "KTCore/Errors.h"
#include "tests/support/app/AppFixture.h"

#include <gmock/gmock.h>

#include <set>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::AddressManager;
using KTNav::AddressResults;
using KTNav::GeoPoint;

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

    int askForCafes(SearchOnRoute& search) {
        const auto keep = [this](int result, AddressResults* delivered) {
            lastResult = result;
            page = *delivered;
        };
        page.reset();
        return search.search(nullptr, AddressManager::findCategory("COFFEE"), held, guidance().currentRoute(), keep);
    }

    void nextPage(SearchOnRoute& search) {
        ASSERT_EQ(askForCafes(search), 0);
        runUntil([this] { return page.has_value(); });
        EXPECT_EQ(page->startIndex, held);
        held += page->resultCount;
    }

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
        nextPage(search);
        ASSERT_TRUE(page->getCount() == 3 || !page->moreResults);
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
    SearchOnRoute search;
    std::set<std::string> names;
    do {
        nextPage(search);
        for (const auto& cafe : *page) {
            names.insert(cafe->getName());
        }
    } while (page->moreResults);

    struct Cafe {
        const char* name;
        bool isOnTheWay;
    };
    // Along Main Street to the west, one on it and one beyond the turn; just behind the start, further behind,
    // and 2 km east.
    for (const Cafe& cafe : {Cafe{"Daily Grind", true}, Cafe{"Morning Tide", true}, Cafe{kCafe.name, false},
                             Cafe{"Foghorn Roasters", false}, Cafe{"The Copper Kettle", false}}) {
        EXPECT_EQ(names.contains(cafe.name), cafe.isOnTheWay) << cafe.name;
    }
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
