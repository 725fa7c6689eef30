#include "app/screens/map/ManeuverDistance.h"

#include "KTNav/route/Maneuver.h"
#include "app/core/UnitFormatter.h"

ManeuverDistance ManeuverDistance::ofMetres(double metres) {
    ManeuverDistance distance;
    distance.number = UnitFormatter::formatDistance(metres, &distance.unit);
    return distance;
}

bool isImmediate(const KTNav::Maneuver& maneuver) {
    return (maneuver.getFlags() & KTNav::Maneuver::kFlagImmediateCompound) && maneuver.getTotalDistance() == 0;
}
