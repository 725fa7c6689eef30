#pragma once

#include "KTNav/route/Route.h"

#include <optional>
#include <string>

/// The lines in which the tablet describes a maneuver of the running guidance.
namespace ManeuverWording {

/// "Turn left", "Continue" and the like.
std::string getManeuverText(KTNav::Maneuver::Type type);
/// That text after "Next: ", or in manual guidance after the maneuver's number in the route.
std::string description(const KTNav::Maneuver& maneuver, const KTNav::Route* route);
/// The street, or the address of the stop that is reached; nothing for a stop that is not known.
std::optional<std::string> place(const KTNav::Maneuver& maneuver);
/// The length of the way to it, or the word that stands for that.
std::string distance(const KTNav::Maneuver& maneuver);

inline constexpr const char* kTripComplete = "Trip Complete";
inline constexpr const char* kArrived = "You have arrived at";

} // namespace ManeuverWording
