#include "KTNav/guidance/RouteCalculator.h"
#include "KTCore/Errors.h"
#include "tests/support/guidance/GuidanceFixture.h"

namespace {

using namespace KTCore;
using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTNav::Address;

class Calculator : public GuidanceFixture {
protected:
    Calculator() {
        calculator.setProvider(provider);
        calculator.setOrigin(kStartPoint);
    }

    static GeoPoint northBy(double metres) { return travel(kStartPoint, 0, metres); }

    int calculate() {
        Route* calculated = nullptr;
        const int error = calculator.calculateRoute(&calculated);
        result.consume(calculated);
        return error;
    }

    int calculateLater() {
        return calculator.calculateRoute([this](int error, Route* calculated) {
            results.push_back(error);
            result = calculated;
        });
    }

    std::vector<int> results;
    ObjectRef<Route> result;
    RouteCalculator calculator;
};

TEST_F(Calculator, KeepsDistinctStopsInOrder) {
    calculator.addStopOver(Address(northBy(900)));
    calculator.addWaypoint(northBy(908));
    calculator.addWaypoint(GeoPoint());
    calculator.addStopOver(Address(northBy(600)));
    calculator.insertWaypoint(Address(northBy(300)), 0);
    calculator.insertWaypoint(Address(northBy(912)), 3);
    calculator.removeWaypoint(1);
    calculator.removeWaypoint(3);
    calculator.removeWaypoint(-1);
    calculate();
    EXPECT_THAT(provider->requests().at(0).stops, ElementsAre(northBy(300), northBy(900), northBy(912)));
}

TEST_F(Calculator, ChecksTheRequestBeforeAskingTheProvider) {
    EXPECT_EQ(calculateLater(), ERROR_NO_WAYPOINTS);
    calculator.addWaypoint(kStartPoint);
    EXPECT_EQ(calculateLater(), ERROR_NO_ROUTE);
    calculator.setOrigin({});
    EXPECT_EQ(calculateLater(), ERROR_INVALID_ORIGIN);
    setReachable(false);
    EXPECT_EQ(calculateLater(), ERROR_NO_NETWORK);
    EXPECT_EQ(calculator.setContext(Context::Type::Inrix), ERROR_NO_CONTEXT);
    EXPECT_EQ(calculateLater(), ERROR_NO_CONTEXT);
    settle();
    EXPECT_THAT(provider->requests(), IsEmpty());
    EXPECT_THAT(results, IsEmpty());
}

TEST_F(Calculator, AsksOnlyWhatTheProviderCanDo) {
    provider->caps = GuidanceContext::CapOffline | GuidanceContext::CapShortest;
    setReachable(false);
    calculator.addWaypoint(northBy(500));
    for (const auto& [asked, given] : {std::pair(Route::Type::Shortest, Route::Type::Shortest),
                                       std::pair(Route::Type::Pedestrian, Route::Type::Fastest)}) {
        provider->answer({north(500)});
        calculator.setOptions({.m_type = asked});
        ASSERT_EQ(calculate(), 0);
        EXPECT_EQ(result->getOptions().m_type, given);
    }
}

TEST_F(Calculator, OrdersTheStopsAsTheProviderDidAndRefusesNonsense) {
    calculator.addWaypoint(northBy(900));
    calculator.addWaypoint(northBy(300));
    const Stretches road = {north(300).toStop(), north(600)};
    provider->answer(road, {1, 0});
    ASSERT_EQ(calculate(), 0);
    EXPECT_EQ(result->getWaypoint(0).getPoint(), northBy(300));
    EXPECT_NEAR(result->getDestination().getTotalDistance(), 600, 1);
    EXPECT_EQ(result->getContextType(), Context::Type::DDS);

    provider->answer(road, {1, 1});
    provider->answer(road, {0, 2});
    provider->answer(road, {-1, 0});
    provider->answer({north(300).toStop(), north(300).toStop(), north(300)});
    provider->answer({north(300).toStop(), south(292)});
    for (int answer = 0; answer < 5; ++answer) {
        EXPECT_EQ(calculate(), ERROR_NO_ROUTE) << answer;
    }
}

TEST_F(Calculator, AnswersEachCalculationOnceAndFromItsOwnCopyOfTheRequest) {
    calculator.addWaypoint(northBy(500));
    provider->answer({north(500)});
    provider->answer({north(500)});
    ASSERT_EQ(calculateLater(), 0);
    ASSERT_EQ(calculateLater(), 0);
    calculator.setOrigin(northBy(100));
    calculator.clearWaypoints();
    EXPECT_TRUE(calculator.isCalculating());
    settle();

    EXPECT_THAT(results, ElementsAre(ERROR_CANCELLED, 0));
    EXPECT_EQ(result->getOriginPoint(), kStartPoint);
    EXPECT_FALSE(calculator.isCalculating());
}

TEST_F(Calculator, KnowsOfACalculationStartedByTheAnswerToTheLast) {
    calculator.addWaypoint(northBy(500));
    calculator.calculateRoute([this](int, Route*) { calculateLater(); });
    calculator.cancel(true);
    EXPECT_TRUE(calculator.isCalculating());
}

} // namespace
