#include <thread>

#include <gmock/gmock.h>

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/JumpFilter.h"
#include "KTNav/location/LocationManager.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using Entries = EventLog::Entries;
using Type = Location::Type;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(Location, GradesItsAccuracy) {
    const struct {
        double horizontal;
        double vertical;
        float ratio;
        int grade;
    } cases[] = {
        {5, 10, 1, 4},          {17, 10, 0.9f, 3}, {47, 10, 0.75f, 3}, {60, 10, 0.6379f, 2},
        {99.5, 10, 0.0104f, 1}, {100, 10, 0, 1},   {-1, 10, 0, 1},     {5, -1, 0, 0},
    };
    for (const auto& row : cases) {
        Location fix;
        fix.setAccuracy(row.horizontal, row.vertical);
        EXPECT_NEAR(fix.getAccuracyRatio(), row.ratio, 1e-4) << row.horizontal;
        EXPECT_EQ(fix.getAccuracy(), row.grade) << row.horizontal;
    }
}

class Locating : public NavFixture {
protected:
    Locating() { LocationManager::enableType(Type::Sensor, true); }

    static const Location& sensor() { return *LocationManager::getLocation(Type::Sensor); }
    static long fixOf(Type type) { return KTCore::toParam(LocationManager::getLocation(type)); }

    static void simulate(const GeoPoint& point) {
        Location fix;
        fix.setPoint(point);
        LocationManager::setLocation(Type::Simulated, fix);
    }

    std::vector<long> takeBars() {
        std::vector<long> bars;
        for (const EventLog::Entry& event : m_signal.take()) {
            bars.push_back(event.param1);
        }
        return bars;
    }

    EventLog events{EVENT_LOCATION_CHANGED, EVENT_LOCATION_OF_TYPE_CHANGED, EVENT_LOCATION_TYPE_ENABLED,
                    EVENT_LOCATION_TYPE_DISABLED, EVENT_LOCATION_SERVICE_FAILED};

private:
    EventLog m_signal{EVENT_SIGNAL_STRENGTH_CHANGED};
};

TEST_F(Locating, TheSignalGrowsWithGoodFixesAndFadesInSilence) {
    receiver.standAt(kStartPoint, 5);
    EXPECT_THAT(takeBars(), ElementsAre(2, 3, 4, 4, 5));

    advance(4999);
    EXPECT_THAT(takeBars(), IsEmpty());
    advance(60000);
    EXPECT_THAT(takeBars(), ElementsAre(3, 3, 2, 2, 2, 2, 1));

    LocationManager::enableType(Type::Sensor, false);
    EXPECT_THAT(takeBars(), ElementsAre(0));
    EXPECT_FALSE(receiver.isOn());
}

TEST_F(Locating, AFixWithoutACourseGetsOneFromTheMovement) {
    // A receiver that never gives a course: the movement counts from its first fix that is placed well enough.
    receiver.setAccuracy(90);
    receiver.report(endOf({south(100)}));
    receiver.setAccuracy(5);
    receiver.report(kStartPoint);
    EXPECT_LT(sensor().getHeading(), 0);
    receiver.report(endOf({east(100)}));
    EXPECT_NEAR(sensor().getHeading(), 90, 0.01);

    receiver.report(kStartPoint, 5, 10);
    receiver.report(endOf({east(10)}));
    EXPECT_EQ(sensor().getHeading(), 10);
    receiver.report(endOf({east(20)}));
    EXPECT_NEAR(sensor().getHeading(), 90, 0.01);

    receiver.setAccuracy(90);
    receiver.report(endOf({south(200)}));
    EXPECT_NEAR(sensor().getHeading(), 90, 0.01);

    // Switched on again elsewhere, it counts the movement from there, not from where it was switched off.
    LocationManager::enableType(Type::Sensor, false);
    LocationManager::enableType(Type::Sensor, true);
    receiver.setAccuracy(5);
    receiver.report(endOf({north(1000)}));
    EXPECT_NEAR(sensor().getHeading(), 90, 0.01);
    receiver.report(endOf({north(1000), west(20)}));
    EXPECT_NEAR(sensor().getHeading(), 270, 0.01);
}

TEST_F(Locating, TellsAHeadingWorkedOutFromPositionsFromOneTheReceiverMeasured) {
    // Until it gives a course on the move, the receiver measures none: what it says while parked counts, but no
    // heading worked out from its fixes does, nor one kept from such.
    receiver.report(kStartPoint, 0, 10);
    EXPECT_FALSE(sensor().isHeadingFromPositions());
    receiver.report(endOf({east(20)}));
    EXPECT_NEAR(sensor().getHeading(), 90, 0.01);
    EXPECT_TRUE(sensor().isHeadingFromPositions());
    receiver.report(endOf({east(25)}));
    EXPECT_TRUE(sensor().isHeadingFromPositions());

    // A receiver that measures its course on the move leaves it out while the car stands, where its wandering fixes
    // have no bend to lag behind.
    receiver.report(endOf({east(40)}), 5, 90);
    EXPECT_FALSE(sensor().isHeadingFromPositions());
    receiver.report(endOf({east(40), north(20)}));
    EXPECT_NEAR(sensor().getHeading(), 0, 0.01);
    EXPECT_FALSE(sensor().isHeadingFromPositions());
}

TEST_F(Locating, HoldsBackAFixThatNoCarCouldHaveReachedUntilOthersAgreeWithIt) {
    constexpr int kSecondMs = 1000;
    constexpr int kHourMs = 3600 * kSecondMs;
    const GeoPoint pole{89.95, 135.0};
    const GeoPoint sydney{-33.86, 151.21};
    const auto reportAfter = [this](int elapsedMs, const GeoPoint& point) {
        advance(elapsedMs);
        receiver.report(point);
        return sensor().getPoint() == point;
    };

    // A cold start's first fix is taken wherever it lies.
    EXPECT_TRUE(reportAfter(kSecondMs, pole));
    receiver.standAt(kStartPoint);
    EXPECT_EQ(sensor().getPoint(), kStartPoint);

    // One stray fix a second after the last changes nothing and is announced to nobody; the next is taken.
    events.take();
    EXPECT_FALSE(reportAfter(kSecondMs, pole));
    EXPECT_THAT(events.take(), IsEmpty());
    EXPECT_TRUE(reportAfter(kSecondMs, endOf({east(10)})));

    // After a long silence the car may be far away.
    const GeoPoint nextTown = endOf({north(200000)});
    EXPECT_FALSE(reportAfter(kSecondMs, nextTown));
    EXPECT_TRUE(reportAfter(kHourMs, nextTown));

    // A receiver that has really moved is believed once enough fixes in a row agree with one another.
    for (int fix = 1; fix < JumpFilter::kAgreeingFixesToMove; ++fix) {
        EXPECT_FALSE(reportAfter(kSecondMs, endOf({east(10.0 * fix)}, sydney))) << fix;
    }
    EXPECT_TRUE(reportAfter(kSecondMs, endOf({east(10.0 * JumpFilter::kAgreeingFixesToMove)}, sydney)));

    // Switched off and on, the receiver starts afresh.
    LocationManager::enableType(Type::Sensor, false);
    LocationManager::enableType(Type::Sensor, true);
    EXPECT_TRUE(reportAfter(kSecondMs, pole));
}

TEST_F(Locating, ASimulationTakesOverAndHandsBack) {
    receiver.report(kStartPoint);
    events.take();
    LocationManager::enableType(Type::Simulated, true);
    simulate({40, -100});
    receiver.report(kStartPoint);
    EXPECT_EQ(LocationManager::getActivePoint(), GeoPoint(40, -100));
    EXPECT_EQ(events.take(), Entries({{EVENT_LOCATION_TYPE_ENABLED, 2},
                                      {EVENT_LOCATION_OF_TYPE_CHANGED, fixOf(Type::Simulated), 2},
                                      {EVENT_LOCATION_CHANGED, fixOf(Type::Simulated), -1},
                                      {EVENT_LOCATION_OF_TYPE_CHANGED, fixOf(Type::Sensor), 0}}));

    LocationManager::suppressBegin();
    simulate({41, -100});
    simulate({42, -100});
    LocationManager::suppressEnd();
    LocationManager::enableType(Type::Simulated, false);
    EXPECT_EQ(events.take(), Entries({{EVENT_LOCATION_CHANGED, fixOf(Type::Simulated), -1},
                                      {EVENT_LOCATION_TYPE_DISABLED, 2},
                                      {EVENT_LOCATION_CHANGED, fixOf(Type::Sensor), -1}}));
}

TEST_F(Locating, AFixFromAnotherThreadIsAnnouncedOnTheMainThread) {
    KTCore::EventListener listener;
    std::optional<std::thread::id> announcer;
    listener.on(EVENT_LOCATION_OF_TYPE_CHANGED, [&] { announcer = std::this_thread::get_id(); });
    std::jthread worker(simulate, GeoPoint(40, -100));
    waitUntil([&] { return announcer.has_value(); });
    EXPECT_EQ(announcer, std::this_thread::get_id());
}

TEST_F(Locating, ARefusalOrABrokenReceiverLeavesTheSensorOff) {
    events.take();
    receiver.refuse();
    EXPECT_EQ(events.take(), Entries({{EVENT_LOCATION_TYPE_DISABLED, 0}, {EVENT_LOCATION_SERVICE_FAILED}}));

    receiver.setWorking(false);
    LocationManager::enableType(Type::Sensor, true);
    receiver.report(kStartPoint);
    EXPECT_FALSE(LocationManager::isTypeEnabled(Type::Sensor));
    EXPECT_THAT(events.take(), IsEmpty());

    receiver.setWorking(true);
    LocationManager::setDesiredAccuracy(LocationContext::DesiredAccuracy::BestForNavigation);
    LocationManager::enableType(Type::Sensor, true);
    EXPECT_TRUE(receiver.isNavigating());
}

TEST_F(Locating, OnlyTheFirstFixOfTheProcessIsDroppedForItsAge) {
    const auto reportsTwoOldFixes = [this] {
        KTPlatform::PositionFix old{37, -122};
        old.ageMs = 6000;
        advance(8500);
        receiver.report(old);
        const bool firstDropped = !sensor().isValid();
        receiver.report(old);
        return firstDropped && sensor().getTimestamp() == 2500 && sensor().getSpeed() == 0;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((std::filesystem::remove_all(home()), std::_Exit(!reportsTwoOldFixes())), testing::ExitedWithCode(0),
                "");
}

} // namespace
