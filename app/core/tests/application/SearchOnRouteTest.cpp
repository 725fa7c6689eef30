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
    guideAcrossTown();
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
