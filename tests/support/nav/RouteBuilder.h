#pragma once

#include <functional>
#include <string>
#include <vector>

#include "KTNav/route/Route.h"

/// Routes and tracks written as a passenger would tell them: `route({north(400), east(300).on("Elm St")})`.
namespace Testing {

/// Where routes and drives begin unless they are told otherwise.
inline constexpr KTNav::GeoPoint kStartPoint{37.0, -122.0};

/// The point that far away on a heading.
KTNav::GeoPoint travel(const KTNav::GeoPoint& from, double headingDegrees, double metres);

/// A straight piece of road. It begins with a maneuver, whose type follows from the change of heading.
struct Stretch {
    using Adjustment = std::function<void(KTNav::Maneuver&)>;

    Stretch& on(std::string name, KTNav::Street::Type type = KTNav::Street::Type::Unclassified);
    /// Holds until a later stretch names another.
    Stretch& limit(int milesPerHour);
    /// Adjusts the maneuver that it begins with: lanes, sign, exit number, flags or type.
    Stretch& with(Adjustment adjustment);
    /// A mere bend of the road: no maneuver at its beginning.
    Stretch& bend();
    /// Ends at a stop of that name, which takes the place of the next stretch's maneuver. On the last stretch it
    /// names the destination.
    Stretch& toStop(std::string name = "");
    /// Drawn as a single segment however long it is, as a provider draws a straight road.
    Stretch& unbroken();

    double headingDegrees = 0.0;
    double metres = 0.0;
    std::string streetName{};
    KTNav::Street::Type streetType = KTNav::Street::Type::Unclassified;
    int limitMilesPerHour = 0;
    Adjustment adjust{};
    bool isBend = false;
    bool endsAtStop = false;
    bool isUnbroken = false;
    std::string stopName{};
};

using Stretches = std::vector<Stretch>;

Stretch toward(double headingDegrees, double metres);
Stretch north(double metres);
Stretch east(double metres);
Stretch south(double metres);
Stretch west(double metres);

KTNav::GeoPoint endOf(const Stretches& stretches, const KTNav::GeoPoint& start = kStartPoint);

/// As a provider hands it over: points, at most 50 m apart along a stretch that is not unbroken, maneuvers and
/// limits; no stops, and not optimized.
KTCore::ObjectRef<KTNav::Route> providerRoute(const Stretches& stretches, const KTNav::GeoPoint& start = kStartPoint);
/// A complete, optimized DDS route.
KTCore::ObjectRef<KTNav::Route> route(const Stretches& stretches, const KTNav::GeoPoint& start = kStartPoint);

} // namespace Testing
