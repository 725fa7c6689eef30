#include "tests/support/map/MapFixture.h"

#include "KTCore/event/EventListener.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/location/Location.h"
#include "KTNav/traffic/TrafficManager.h"
#include "KTNav/traffic/TrafficView.h"

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;
using Kind = TrafficIncident::Kind;

const auto kRoadWorks = SampleTown::kRoadWorks.as<GeoPoint>();
const auto kAccident = SampleTown::kAccident.as<GeoPoint>();

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at) {
        ++count;
    }
    return count;
}

TEST(TrafficIncident, IsClassifiedByItsEventCode) {
    const std::pair<int, Kind> cases[] = {{699, Kind::Incident}, {700, Kind::Construction}, {899, Kind::Construction},
                                          {900, Kind::Incident}, {1449, Kind::Incident},    {1450, Kind::Event},
                                          {1599, Kind::Event},   {1600, Kind::Incident}};
    for (const auto& [code, kind] : cases) {
        EXPECT_EQ(TrafficIncident::kindOfEventCode(code), kind) << code;
    }
}

class Traffic : public MapFixture {
protected:
    Traffic() {
        view->setDelegate([this] { ++changes; });
    }

    static void reportFix(Location::Type type = Location::Type::Sensor) {
        Location fix;
        fix.setType(type);
        fix.setPoint(kTownCentre);
        KTCore::EventManager::broadcastEvent(EVENT_LOCATION_CHANGED, KTCore::toParam(&fix));
    }

    void lookAt(const GeoPoint& center, double radiusMetres) {
        view->find(GeoBounds(center, radiusMetres));
        settle();
    }

    const TrafficIncident* incidentAt(const GeoPoint& point) const {
        for (int index = 0; index < view->getIncidentCount(); ++index) {
            if (view->getIncident(index)->m_point.calcDistance(point) < 5) {
                return view->getIncident(index);
            }
        }
        return nullptr;
    }

    KTCore::ObjectRef<TrafficView> view = KTCore::makeRef<TrafficView>();
    int changes = 0;
};

struct ProviderCase {
    Context::Type type;
    Service service;
    /// Occurs once for each probe at the town's centre.
    const char* probeMark;
};

class TrafficOf : public Traffic, public WithParamInterface<ProviderCase> {
protected:
    TrafficOf() { TrafficManager::setContext(GetParam().type); }

    int exchanges() const { return requestCount(GetParam().service); }
    int probesLastSent() const { return occurrences(lastBody(GetParam().service), GetParam().probeMark); }
};

INSTANTIATE_TEST_SUITE_P(Each, TrafficOf,
                         Values(ProviderCase{kDDS, Service::DdsTraffic, "PROBELAT"},
                                ProviderCase{kInrix, Service::InrixTraffic, "36.973333|-122.025833|"}),
                         [](const auto& info) { return Context::typeToString(info.param.type); });

TEST_P(TrafficOf, TheTownsIncidentsAreFoundAndClassified) {
    lookAt(kTownCentre, 2000);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view->getIncidentCount(), SampleTown::kIncidentCount);
    ASSERT_TRUE(incidentAt(kRoadWorks) && incidentAt(kAccident));
    EXPECT_EQ(incidentAt(kRoadWorks)->m_kind, Kind::Construction);
    EXPECT_EQ(incidentAt(kAccident)->m_kind, Kind::Incident);
    EXPECT_EQ(incidentAt(kAccident)->m_severity, 3);
    EXPECT_FALSE(incidentAt(kAccident)->m_description.isEmpty());
    EXPECT_NE(incidentAt(kAccident)->m_startTime.getAbsoluteTime(), 0);
}

TEST_P(TrafficOf, RealFixesAreSampledAndUploadedInBatches) {
    const LogCapture log;
    reportFix();
    TrafficManager::enableProbeData(true);
    reportFix(Location::Type::Simulated);
    for (const int pauseMs : {9000, 1000, 10'000, 0}) {
        reportFix();
        advance(pauseMs);
    }
    advance(279'000);
    settle();
    EXPECT_EQ(exchanges(), 0);
    advance(1000);
    settle();
    EXPECT_EQ(probesLastSent(), 3);
    EXPECT_THAT(log.text(), HasSubstr("Probe Data sent to"));

    reportFix();
    lookAt(kTownCentre, 2000);
    EXPECT_EQ(probesLastSent(), 1) << "a search takes the waiting probes along";
    EXPECT_EQ(view->getIncidentCount(), SampleTown::kIncidentCount);

    view.null();
    advance(10'000);
    reportFix();
    TrafficManager::enableProbeData(false);
    advance(600'000);
    settle();
    EXPECT_EQ(exchanges(), 2);
}

TEST_P(TrafficOf, AFailedSearchKeepsTheListAndIsRepeatedForTheSameArea) {
    lookAt(kTownCentre, 2000);
    const std::string firstSearch = lastBody(GetParam().service);
    for (const Fault& fault : {Fault::reply("<Inrix statusId='0'/>", 500), Fault::garbled(), Fault::cutShort()}) {
        services.inject(GetParam().service, fault);
    }
    advance(260'000);
    settle();
    EXPECT_EQ(exchanges(), 1);
    advance(10'000);
    for (int attempt = 2; attempt <= 4; ++attempt) {
        settle();
        lookAt(SampleTown::kOpenSea.as<GeoPoint>(), 100);
        lookAt(kTownCentre, 2000);
        EXPECT_EQ(exchanges(), attempt);
        EXPECT_EQ(view->getIncidentCount(), SampleTown::kIncidentCount);
        EXPECT_EQ(changes, 1);
        advance(30'000);
    }
    settle();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(lastBody(GetParam().service), firstSearch);
}

TEST_F(Traffic, SmallMovesOfTheMapCostNoSearch) {
    TrafficManager::setContext(kDDS);
    view->find(GeoBounds(kTownCentre, 1000));
    lookAt(kTownCentre, 1000);
    EXPECT_THAT(lastBody(Service::DdsTraffic), HasSubstr("\"m2828\""));
    lookAt(travel(kTownCentre, 0, 1800), 1000);
    EXPECT_EQ(requestCount(Service::DdsTraffic), 1);
    lookAt(travel(kTownCentre, 0, 1900), 1000);
    EXPECT_EQ(requestCount(Service::DdsTraffic), 2);

    view->find(GeoBounds(SampleTown::kOpenSea.as<GeoPoint>(), 100));
    view.null();
    EXPECT_THAT(queuedTasks(), IsEmpty());
}

TEST_F(Traffic, AMapAcrossTheDateLineSearchesAsFarAsTheSameMapElsewhere) {
    TrafficManager::setContext(kDDS);
    const auto radiusSearchedFor = [this](double west, double east) {
        GeoBounds map;
        map.setMin({43.73, west});
        map.setMax({43.74, east});
        view->find(map);
        settle();
        const std::string body = lastBody(Service::DdsTraffic);
        const std::size_t start = body.find("\"m") + 1;
        return body.substr(start, body.find('"', start) - start);
    };
    const std::string elsewhere = radiusSearchedFor(10, 10.02);
    EXPECT_EQ(radiusSearchedFor(179.99, -179.99), elsewhere);
}

TEST_F(Traffic, AMapAcrossTheDateLineThatStaysCostsNoFurtherSearch) {
    // The map screen looks again each time the incidents change: were the searched area not to hold the map, it would
    // search without end.
    TrafficManager::setContext(kDDS);
    GeoBounds map;
    map.setMin({43.73, 179.99});
    map.setMax({43.74, -179.99});
    view->find(map);
    settle();
    view->find(map);
    settle();
    EXPECT_EQ(requestCount(Service::DdsTraffic), 1);
}

TEST_F(Traffic, AShortUpdateIntervalDoesNotMakeTheViewSearchWithoutPause) {
    set("Traffic", "UpdateInterval", "10");
    view = KTCore::makeRef<TrafficView>();
    TrafficManager::setContext(kDDS);
    lookAt(kTownCentre, 1000);
    advance(29'000);
    settle();
    EXPECT_EQ(requestCount(Service::DdsTraffic), 1);
    advance(1000);
    settle();
    EXPECT_EQ(requestCount(Service::DdsTraffic), 2);
}

TEST_F(Traffic, TheViewFollowsTheProvider) {
    std::vector<long> announced;
    KTCore::EventListener listener;
    listener.on(EVENT_TRAFFIC_CONTEXT_CHANGED, [&](long type, long) { announced.push_back(type); });
    TrafficManager::enableProbeData(true);
    reportFix();
    advance(300'000);
    lookAt(kTownCentre, 2000);
    EXPECT_EQ(TrafficManager::findIncidents(kTownCentre, 1, {}), KTCore::ERROR_NO_CONTEXT);

    for (const auto type : {kDDS, kDDS, kInrix}) {
        EXPECT_EQ(TrafficManager::setContext(type), 0);
        settle();
    }
    EXPECT_EQ(TrafficManager::setContext(kBing), KTCore::ERROR_NO_CONTEXT);
    EXPECT_THAT(announced, ElementsAre(2, 3, -1));
    EXPECT_EQ(changes, 2);
}

TEST_F(Traffic, EachRouteGetsANewIdentityUnlessOneIsGiven) {
    TrafficManager::setContext(kInrix);
    TrafficManager::enableProbeData(true);
    const auto identityOnNewRoute = [&] {
        KTCore::EventManager::broadcastEvent(EVENT_ROUTE_CHANGED);
        reportFix();
        advance(300'000);
        settle();
        const std::string body = lastBody(Service::InrixTraffic);
        const std::size_t start = body.find("AnonymousVehicleId=");
        return body.substr(start, body.find('&', start) - start);
    };
    EXPECT_NE(identityOnNewRoute(), identityOnNewRoute());
    TrafficManager::setOverrideSessionID("car 1");
    EXPECT_EQ(identityOnNewRoute(), "AnonymousVehicleId=car%201");
}

TEST_F(Traffic, IncidentsOnTheGuidedRouteComeFirstAndGoOncePassed) {
    TrafficManager::setContext(kDDS);
    lookAt(kTownCentre, 2000);
    EXPECT_FALSE(incidentAt(kRoadWorks)->m_route);

    // Passes 40 m east of the road works after 300 m, and 60 m north of the accident.
    const GeoPoint start = travel(travel(kRoadWorks, 90, 40), 180, 300);
    const double northMetres = start.calcDistance({kAccident.getLatitude(), start.getLongitude()}) + 60;
    const auto trip = route({north(northMetres), east(1500)}, start);
    guideAlong(trip);
    settle();
    const TrafficIncident& first = *view->getIncident(0);
    ASSERT_EQ(&first, incidentAt(kRoadWorks));
    EXPECT_EQ(first.m_route, trip);
    EXPECT_EQ(first.m_maneuver, trip->getManeuver(1));
    EXPECT_NEAR(trip->distanceFromPositionToPosition(Route::Position(), first.m_routePosition), 300, 3);
    EXPECT_FALSE(incidentAt(kAccident)->m_route);

    const int changesBefore = changes;
    receiver.driveAlong({north(350)});
    EXPECT_FALSE(incidentAt(kRoadWorks));
    EXPECT_TRUE(incidentAt(kAccident));
    EXPECT_EQ(changes, changesBefore + 1);
}

} // namespace
} // namespace Testing
