#include "tests/support/nav/RouteBuilder.h"

#include <cmath>

#include <gtest/gtest.h>

#include "KTCore/math/Math.h"
#include "KTNav/geo/GeoMath.h"

namespace Testing {

using namespace KTNav;

namespace {

constexpr double kPointSpacingMetres = 50.0;
constexpr double kQuarterTurnDegrees = 90.0;

void addManeuver(Route& route, Maneuver::Type type, const GeoPoint& point, const Stretch* onto, float turnAngle = 0) {
    const auto maneuver = KTCore::makeRef<Maneuver>();
    maneuver->setType(type);
    maneuver->setPoint(point);
    maneuver->setTurnAngle(turnAngle);
    if (onto) {
        maneuver->addStreetName(onto->streetName.c_str());
        maneuver->getStreet().setType(onto->streetType);
        if (onto->adjust) {
            onto->adjust(*maneuver);
        }
    }
    route.addManeuver(maneuver);
}

void addJunction(Route& route, const GeoPoint& point, const Stretch* from, const Stretch& onto) {
    if (!from) {
        addManeuver(route, Maneuver::Type::Depart, point, &onto);
    } else if (from->endsAtStop) {
        addManeuver(route, Maneuver::Type::Waypoint, point, &onto);
    } else if (!onto.isBend) {
        const auto angle =
            static_cast<float>(std::remainder(onto.headingDegrees - from->headingDegrees, GeoMath::kFullCircleDegrees));
        addManeuver(route, Maneuver::typeFromTurnAngle(angle), point, &onto, angle);
    }
}

void addRoad(Route& route, const GeoPoint& start, const Stretch& stretch) {
    if (const int limit = stretch.limitMilesPerHour) {
        route.add_speed_limit(route.getSegmentCount(), limit,
                              static_cast<int>(std::lround(GeoMath::milesPerHourToKilometersPerHour(limit))));
    }
    const int steps = stretch.isUnbroken ? 1 : static_cast<int>(std::ceil(stretch.metres / kPointSpacingMetres));
    for (int step = 1; step <= steps; ++step) {
        route.addPoint(travel(start, stretch.headingDegrees, stretch.metres * step / steps));
    }
}

} // namespace

GeoPoint travel(const GeoPoint& from, double headingDegrees, double metres) {
    const double heading = GeoMath::degreesToRadians(headingDegrees);
    const double degrees = metres / GeoMath::kEarthRadiusMetres / GeoMath::degreesToRadians(1);
    const double northward = degrees * std::cos(heading);
    const double middleLatitude = GeoMath::degreesToRadians(from.getLatitude() + northward / 2);
    double longitude = from.getLongitude() + degrees * std::sin(heading) / std::cos(middleLatitude);
    // Across the 180th meridian, as a receiver would give it.
    if (std::abs(longitude) > GeoMath::kFullCircleDegrees / 2) {
        longitude = KTCore::Math::Double::normalize(longitude, GeoMath::kFullCircleDegrees / 2,
                                                    -GeoMath::kFullCircleDegrees / 2);
    }
    return {from.getLatitude() + northward, longitude};
}

Stretch& Stretch::on(std::string name, Street::Type type) {
    streetName = std::move(name);
    streetType = type;
    return *this;
}

Stretch& Stretch::limit(int milesPerHour) {
    limitMilesPerHour = milesPerHour;
    return *this;
}

Stretch& Stretch::with(Adjustment adjustment) {
    adjust = std::move(adjustment);
    return *this;
}

Stretch& Stretch::bend() {
    isBend = true;
    return *this;
}

Stretch& Stretch::toStop(std::string name) {
    endsAtStop = true;
    stopName = std::move(name);
    return *this;
}

Stretch& Stretch::unbroken() {
    isUnbroken = true;
    return *this;
}

Stretch toward(double headingDegrees, double metres) {
    return {headingDegrees, metres};
}

Stretch north(double metres) {
    return toward(0, metres);
}

Stretch east(double metres) {
    return toward(kQuarterTurnDegrees, metres);
}

Stretch south(double metres) {
    return toward(2 * kQuarterTurnDegrees, metres);
}

Stretch west(double metres) {
    return toward(3 * kQuarterTurnDegrees, metres);
}

GeoPoint endOf(const Stretches& stretches, const GeoPoint& start) {
    GeoPoint end = start;
    for (const Stretch& stretch : stretches) {
        end = travel(end, stretch.headingDegrees, stretch.metres);
    }
    return end;
}

KTCore::ObjectRef<Route> providerRoute(const Stretches& stretches, const GeoPoint& start) {
    auto built = KTCore::makeRef<Route>();
    built->addPoint(start);
    GeoPoint here = start;
    const Stretch* previous = nullptr;
    for (const Stretch& stretch : stretches) {
        addJunction(*built, here, previous, stretch);
        addRoad(*built, here, stretch);
        here = endOf({stretch}, here);
        previous = &stretch;
    }
    addManeuver(*built, Maneuver::Type::Destination, here, nullptr);
    return built;
}

KTCore::ObjectRef<Route> route(const Stretches& stretches, const GeoPoint& start) {
    KTCore::ObjectRef<Route> built = providerRoute(stretches, start);
    built->setOriginPoint(start);
    built->setContextType(Context::Type::DDS);
    GeoPoint here = start;
    for (const Stretch& stretch : stretches) {
        here = endOf({stretch}, here);
        if (stretch.endsAtStop || &stretch == &stretches.back()) {
            Address stop(here);
            stop.setName(stretch.stopName.c_str());
            built->addWaypoint(stop);
        }
    }
    EXPECT_EQ(built->optimize(), 0);
    return built;
}

} // namespace Testing
