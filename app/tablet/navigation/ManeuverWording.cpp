#include "app/tablet/navigation/ManeuverWording.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ManeuverIcons.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/map/ManeuverDistance.h"

using KTNav::Maneuver;

namespace {

const char* keyOf(Maneuver::Type type) {
    using enum Maneuver::Type;
    switch (type) {
    case Depart:
        return "Nav_ManeuverBegin";
    case Maneuver::Type::Destination:
        return "Nav_ManeuverStop";
    case KeepLeft:
    case TurnLeft:
    case SharpLeft:
        return "Nav_ManeuverLeft";
    case KeepRight:
    case TurnRight:
    case SharpRight:
        return "Nav_ManeuverRight";
    case UTurn:
        return "Nav_ManeuverUTurn";
    case Continue:
        return "Nav_ManeuverContinue";
    case Waypoint:
        return "Nav_ManeuverArriveWaypoint";
    default:
        return "Nav_ManeuverUknown";
    }
}

std::optional<std::string> addressOf(const Destination* destination) {
    return destination ? std::optional(destination->getDisplayAddress().str()) : std::nullopt;
}

} // namespace

std::string ManeuverWording::getManeuverText(Maneuver::Type type) {
    return getString(keyOf(type));
}

std::string ManeuverWording::description(const Maneuver& maneuver, const KTNav::Route* route) {
    // The bend onto the ring is no turn of the way, which its symbol shows whole.
    const bool roundabout = maneuver.isRoundabout() && roundaboutShape(maneuver);
    const std::string kind = roundabout ? getString("Nav_ManeuverRoundabout") : getManeuverText(maneuver.getType());
    if (!route || !app().guidanceLayer()->isGuidanceManual()) {
        return getString("Nav_NextPrefix") + kind;
    }
    const std::string number = std::to_string(route->getManeuverIndex(&maneuver) + 1);
    return getString("Nav_TurnXofY", number, std::to_string(route->getManeuverCount())) + kind;
}

std::optional<std::string> ManeuverWording::place(const Maneuver& maneuver) {
    if (maneuver.isDestination()) {
        return addressOf(app().guidanceLayer()->finalDestination());
    }
    if (maneuver.isWaypoint()) {
        return addressOf(app().guidanceLayer()->currentDestination());
    }
    return maneuver.getText();
}

std::string ManeuverWording::distance(const Maneuver& maneuver) {
    if (maneuver.isDepart()) {
        return getString("Nav_ManeuverDistanceDepart");
    }
    if (app().guidanceLayer()->haveArrived()) {
        return kTripComplete;
    }
    if (isImmediate(maneuver)) {
        return getString("Nav_ManeuverDistanceBlank");
    }
    return UnitFormatter::formatDistance(maneuver.getTotalDistance(), nullptr, true);
}
