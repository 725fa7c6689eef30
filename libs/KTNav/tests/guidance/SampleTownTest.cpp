#include "tests/support/SampleTown.h"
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

/// Routes from the real provider and the real server, of the sample town or of another map.
class DrivingInTown : public GuidanceFixture {
protected:
    explicit DrivingInTown(const std::filesystem::path& map = {}) : services(map) {
        KTCore::MemoryStream text(services.configText());
        config.consume(KTCore::Config::create(&text));
        KTNav::setConfig(config);
        Manager::setContext(Context::Type::None);
        EXPECT_EQ(Manager::setContext(Context::Type::DDS), 0);
    }

    /// Drives the calculated route at the speed of its roads, and returns what was said on the way.
    std::vector<std::string> take(const SampleTown::Trip& trip) {
        receiver.standAt(trip.from.as<GeoPoint>());
        RouteCalculator& request = *Manager::getRouteCalculator();
        request.setOrigin(receiver.position());
        request.addWaypoint(trip.to.as<GeoPoint>());
        EXPECT_EQ(Manager::startGuidance(0), 0);
        settle();
        finishSpeaking();
        takeWords();

        const KTCore::ObjectRef<Route> road = Manager::getRoute();
        for (Route::Position here(1); road && road->distanceFromPositionToDestination(here) > 1;) {
            const float speed = road->getSegmentManeuver(here.segment)->getAverageSpeed();
            here = road->getRelativePosition(here, speed);
            advance(1000);
            receiver.report(road->getPoint(here), speed, road->getHeading(here));
        }
        finishSpeaking();
        EXPECT_THAT(takeEvents({EVENT_ROUTE_CHANGED}), SizeIs(1));
        return takeWords();
    }

    LocalServices services;
};

TEST_F(DrivingInTown, TakesTheFreeway) {
    EXPECT_THAT(take(SampleTown::kFreewayTrip),
                ElementsAre("Now turn right onto Interstate 28 East, Valley Springs",
                            "Continue on Interstate 28 East, Coast Freeway for 2.1 miles",
                            StartsWith("In 1 mile, take exit 14 on the right toward O'"),
                            AllOf(StartsWith("Now take exit 14"),
                                  EndsWith("then in a quarter of a mile, turn right onto Fallon Parkway")),
                            "Now turn right onto Fallon Parkway", EndsWith("miles, arrive at your destination"),
                            "You have arrived at your destination."));
}

TEST_F(DrivingInTown, GoesRoundTheRoundabout) {
    EXPECT_THAT(take(SampleTown::kRoundaboutTrip),
                ElementsAre("Prepare to enter the roundabout",
                            "Now enter the roundabout, then take the third exit onto Mission Road",
                            StartsWith("Now exit the roundabout onto Mission Road, then in"),
                            "You have arrived at your destination."));
}

/// The map, made before the server that serves it.
struct VillagesMap {
    TwoVillages villages;
};

/// Two villages whose streets do not meet.
class DrivingBetweenVillages : protected VillagesMap, public DrivingInTown {
protected:
    DrivingBetweenVillages() : DrivingInTown(villages.file()) {}

    /// The result, and how far short of the destination the route ends.
    static std::pair<int, double> calculate(Context::Type service, SampleTown::Point from, SampleTown::Point to) {
        RouteCalculator request;
        request.setContext(service);
        request.setOrigin(from.as<GeoPoint>());
        request.addWaypoint(to.as<GeoPoint>());
        Route* route = nullptr;
        const int result = request.calculateRoute(&route);
        const KTCore::ObjectRef<Route> owned = KTCore::adoptRef(route);
        return {result, owned ? owned->getMetresShortOfDestination() : 0};
    }
};

TEST_F(DrivingBetweenVillages, LearnsWhichEndLiesFarFromEveryRoadThroughEitherService) {
    for (const Context::Type service : {Context::Type::DDS, Context::Type::Bing}) {
        SCOPED_TRACE(static_cast<int>(service));
        EXPECT_EQ(calculate(service, TwoVillages::kFields, TwoVillages::kWestVillage).first,
                  KTCore::ERROR_ORIGIN_OFF_ROAD);
        EXPECT_EQ(calculate(service, TwoVillages::kWestVillage, TwoVillages::kFields).first,
                  KTCore::ERROR_DESTINATION_OFF_ROAD);
        EXPECT_EQ(calculate(service, TwoVillages::kWestVillage, TwoVillages::kWestVillage).first,
                  KTCore::ERROR_NO_ROUTE);
        const auto [result, metresShort] = calculate(service, TwoVillages::kWestVillage, TwoVillages::kEastVillage);
        EXPECT_EQ(result, KTCore::ERROR_NONE);
        EXPECT_NEAR(metresShort, 530, 20);
    }
}

TEST_F(DrivingBetweenVillages, HearsHowFarFromTheDestinationTheReachableRoadsEnd) {
    const std::vector<std::string> words = take({TwoVillages::kWestVillage, TwoVillages::kEastVillage});
    ASSERT_THAT(words, Not(IsEmpty()));
    EXPECT_EQ(words.back(), "You have arrived as near as the roads go. Your destination is a quarter of a mile away.");
}

} // namespace
