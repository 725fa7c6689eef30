#include "ProviderFixture.h"

#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/guidance/RouteSimulator.h"
#include "tests/support/SampleTown.h"
#include "tests/support/guidance/GuidanceFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;
using KTNav::Address;
using Type = Context::Type;

/// From a typed address to arrival, with the local services and nothing scripted.
class Trips : protected WithServices, public GuidanceFixture {
protected:
    Trips() : GuidanceFixture(services.configText()) {
        // The scripted provider passes for DDS, and would stay.
        Manager::setContext(Type::None);
        AddressManager::initialize(config);
        AddressManager::setGeocodeContext(Type::Bing);
        m_listener.on(EVENT_GUIDANCE_INFO_UPDATED, [this] { noteSpeedLimit(); });
        m_listener.on(EVENT_GUIDANCE_END, [this](long reason, long code) {
            EXPECT_EQ(code, 0);
            m_end = static_cast<Manager::EndReason>(reason);
        });
    }

    ~Trips() override {
        RouteSimulator::shutdown();
        AddressManager::shutdown();
    }

    static Address find(const char* typed) {
        Listener listener;
        AddressManager::geocode(typed, listener.delegate());
        EXPECT_EQ(listener.await(), 0);
        return listener.results.isEmpty() ? Address() : *listener.results.first();
    }

    void simulate(Type provider, const SampleTown::Point& from, std::initializer_list<const char*> typedStops,
                  const Route::Options& options = {}) {
        receiver.standAt(from.as<GeoPoint>());
        ASSERT_EQ(Manager::setContext(provider), 0);
        RouteCalculator& request = *Manager::getRouteCalculator();
        request.setOrigin(from.as<GeoPoint>());
        request.setOptions(options);
        request.clearWaypoints();
        for (const char* typed : typedStops) {
            request.addWaypoint(find(typed));
        }
        m_end.reset();
        ASSERT_EQ(Manager::startGuidance(Manager::FlagPreflight), 0);
        runUntil([this] { return Manager::getRoute() || m_end; });
        route = Manager::getRoute();
        ASSERT_TRUE(route);
        driveToTheEnd();
    }

    void driveToTheEnd() {
        constexpr int kAnHourMs = 3600 * 1000;
        ASSERT_EQ(RouteSimulator::initialize(route), 0);
        RouteSimulator::start();
        runUntil([this] { return m_end.has_value(); }, kAnHourMs);
        finishSpeaking();
        RouteSimulator::shutdown();
        EXPECT_EQ(m_end, Manager::EndReason::Arrived);
    }

    /// What was said at the moment of each maneuver, without the warnings before it.
    Texts turnsCalled() {
        Texts words = takeWords();
        std::erase_if(words,
                      [](const std::string& said) { return !said.starts_with("Now") && !said.starts_with("You"); });
        return words;
    }

    /// From left to right, "+" for a lane to take.
    std::string lanesAt(int index) const {
        const Maneuver& maneuver = *route->getManeuver(index);
        std::string lanes;
        for (int lane = 0; lane < maneuver.getLaneCount(); ++lane) {
            lanes += maneuver.isLaneValid(lane) ? '+' : '-';
        }
        return lanes;
    }

    Texts stopsVisited() const {
        Texts streets;
        for (int stop = 0; stop < route->getWaypointCount(); ++stop) {
            const Address& address = route->getWaypoint(stop).getAddress();
            EXPECT_LT(address.getPoint().calcDistance(route->getWaypointManeuver(stop)->getPoint()), 50);
            streets.push_back(address.getStreet());
        }
        return streets;
    }

    KTCore::ObjectRef<Route> route;
    /// Each change of the limit along the drive, in miles per hour.
    std::vector<int> limits;

private:
    void noteSpeedLimit() {
        const GuidanceInfo& info = *Manager::getGuidanceInfo();
        const int limit = info.getRoute() ? info.getRoute()->segment_speed_limit(info.getRoutePosition().segment) : 0;
        if (limit != 0 && (limits.empty() || limits.back() != limit)) {
            limits.push_back(limit);
        }
    }

    KTCore::EventListener m_listener;
    std::optional<Manager::EndReason> m_end;
};

constexpr const char* kTyped = "204 Tara Rd, O'Fallon";

TEST_F(Trips, ThroughDDSHaveTurnsLanesSignsAndLimits) {
    ASSERT_NO_FATAL_FAILURE(simulate(Type::DDS, SampleTown::kFreewayTrip.from, {kTyped}));

    ASSERT_THAT(describe(route->getManeuvers()),
                ElementsAre("depart onto Mission Road", "turn right toward I-28 E / Valley Springs",
                            "continue onto I-28 E / Coast Freeway, silent",
                            StrCaseEq("keep right at exit 14 toward O'Fallon"), "turn right onto Fallon Parkway",
                            "turn right onto Tara Road", StartsWith("arrive onto 204 Tara Road")));
    EXPECT_THAT(turnsCalled(),
                ElementsAre("Now turn right onto Interstate 28 East, Valley Springs",
                            StartsWith("Now take exit 14 on the right toward O'"), "Now turn right onto Fallon Parkway",
                            StartsWith("Now turn right onto Tara Road"),
                            "You have arrived. Your destination is on the left."));
    EXPECT_EQ(lanesAt(3), "--++");
    EXPECT_EQ(lanesAt(4), "-+");
    EXPECT_THAT(limits, ElementsAre(35, 65, 55, 65, 35, 40, 25));
}

TEST_F(Trips, ThroughBingGoTheSameWay) {
    ASSERT_NO_FATAL_FAILURE(simulate(Type::Bing, SampleTown::kFreewayTrip.from, {kTyped}));

    EXPECT_THAT(describe(route->getManeuvers()),
                ElementsAre("depart onto Mission Road", "keep right toward I-28 E / Valley Springs",
                            "keep right onto Coast Freeway", "keep right at exit 14 toward O'Fallon",
                            "turn right onto Fallon Parkway", "turn right onto Tara Road", "arrive onto Tara Road"));
    EXPECT_THAT(turnsCalled(),
                ElementsAre("Now keep right", "Now keep right", StartsWith("Now keep right"), "Now turn right",
                            StartsWith("Now turn right"), "You have arrived at your destination."));
}

TEST_F(Trips, ThroughTheOlderDDSRequestGoTheSameWay) {
    config->setString("dds", "DeprecatedRouteCalculator", "true");
    ASSERT_NO_FATAL_FAILURE(simulate(Type::DDS, SampleTown::kFreewayTrip.from, {kTyped}));

    EXPECT_THAT(services.requests(Service::DdsRoute), ElementsAre(HasSubstr("DetermineRouteRequest")));
    EXPECT_THAT(turnsCalled(),
                ElementsAre(StartsWith("Now turn right"), "Now keep right onto Coast Freeway",
                            StartsWith("Now take exit 14 on the right"), "Now turn right onto Fallon Parkway",
                            StartsWith("Now turn right onto Tara Road"),
                            "You have arrived. Your destination is on the left."));
}

TEST_F(Trips, CountTheExitsOfARoundabout) {
    ASSERT_NO_FATAL_FAILURE(simulate(Type::DDS, SampleTown::kRoundaboutTrip.from, {"241 Mission Rd"}));
    EXPECT_THAT(takeWords(), Contains(HasSubstr("third exit")));
}

TEST_F(Trips, VisitThreeStopsInTheOrderGiven) {
    for (const auto& [type, older] : {std::pair{Type::DDS, "false"}, {Type::DDS, "true"}, {Type::Bing, "false"}}) {
        SCOPED_TRACE(std::string(Context::typeToString(type)) + ", older: " + older);
        config->setString("dds", "DeprecatedRouteCalculator", older);
        ASSERT_NO_FATAL_FAILURE(simulate(type, SampleTown::kCentre, {"415 Cedar St", "241 Mission Rd", kTyped}));
        EXPECT_THAT(stopsVisited(), ElementsAre("415 Cedar Street", "241 Mission Road", "204 Tara Road"));
    }
}

TEST_F(Trips, LetDDSFindABetterOrder) {
    ASSERT_NO_FATAL_FAILURE(simulate(Type::DDS, SampleTown::kRoundaboutTrip.from,
                                     {"415 Cedar St", "241 Mission Rd", kTyped}, {.m_waypointOptimization = 1}));
    EXPECT_THAT(stopsVisited(), ElementsAre("241 Mission Road", "415 Cedar Street", "204 Tara Road"));
}

} // namespace
