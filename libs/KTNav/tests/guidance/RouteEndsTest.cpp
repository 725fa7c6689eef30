#include "KTCore/Errors.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "tests/support/LocalServices.h"
#include "tests/support/TwoVillages.h"
#include "tests/support/guidance/GuidanceFixture.h"

namespace {

using namespace KTNav;
using namespace Testing;
using namespace testing;

/// Routes between two villages whose streets do not meet, from the real provider and server.
class RouteEnds : public GuidanceFixture {
protected:
    RouteEnds() {
        KTCore::MemoryStream text(services.configText());
        config.consume(KTCore::Config::create(&text));
        KTNav::setConfig(config);
        Manager::setContext(Context::Type::None);
        EXPECT_EQ(Manager::setContext(Context::Type::DDS), 0);
    }

    int calculate(SampleTown::Point from, SampleTown::Point to, KTCore::ObjectRef<Route>* route = nullptr) {
        RouteCalculator request;
        request.setContext(Context::Type::DDS);
        request.setOrigin(from.as<GeoPoint>());
        request.addWaypoint(to.as<GeoPoint>());
        Route* calculated = nullptr;
        const int result = request.calculateRoute(&calculated);
        const KTCore::ObjectRef<Route> adopted = KTCore::adoptRef(calculated);
        if (route) {
            *route = adopted;
        }
        return result;
    }

    TwoVillages villages;
    LocalServices services{villages.file()};
};

TEST_F(RouteEnds, FarFromEveryRoadAreNamedAsTheReason) {
    EXPECT_EQ(calculate(TwoVillages::kFields, TwoVillages::kWestVillage), KTCore::ERROR_ORIGIN_OFF_ROAD);
    EXPECT_EQ(calculate(TwoVillages::kWestVillage, TwoVillages::kFields), KTCore::ERROR_DESTINATION_OFF_ROAD);
    EXPECT_EQ(calculate(TwoVillages::kWestVillage, TwoVillages::kWestVillage), KTCore::ERROR_NO_ROUTE);
}

TEST_F(RouteEnds, OnRoadsThatDoNotConnectTheDriverHearsHowFarTheDestinationIs) {
    KTCore::ObjectRef<Route> route;
    ASSERT_EQ(calculate(TwoVillages::kWestVillage, TwoVillages::kEastVillage, &route), 0);
    EXPECT_NEAR(route->getLastPoint().calcDistance(TwoVillages::kEastVillage.as<GeoPoint>()), 530, 20);

    receiver.standAt(TwoVillages::kWestVillage.as<GeoPoint>());
    RouteCalculator& request = *Manager::getRouteCalculator();
    request.setOrigin(receiver.position());
    request.addWaypoint(TwoVillages::kEastVillage.as<GeoPoint>());
    ASSERT_EQ(Manager::startGuidance(0), 0);
    settle();
    finishSpeaking();
    takeWords();
    const KTCore::ObjectRef<Route> road = Manager::getRoute();
    for (Route::Position here(1); road && road->distanceFromPositionToDestination(here) > 1;) {
        constexpr float kMetresPerSecond = 10;
        here = road->getRelativePosition(here, kMetresPerSecond);
        advance(1000);
        receiver.report(road->getPoint(here), kMetresPerSecond, road->getHeading(here));
    }
    finishSpeaking();
    EXPECT_THAT(takeWords(), Contains("You have arrived as near as the roads go. Your destination is a quarter of a "
                                      "mile away."));
    EXPECT_FALSE(Manager::isGuidanceActive());
}

} // namespace
