#include "KTNav/geo/Distance.h"

namespace KTNav {

Distance Distance::metersToUnitSystem(double metres, GeoMath::UnitSystem system, bool largeUnits) {
    using namespace GeoMath;
    if (system == UnitSystem::Imperial) {
        const double feet = metersToFeet(metres);
        const bool inMiles = largeUnits && feet > getUnitThreshold(UnitType::Feet);
        return inMiles ? Distance(feetToMiles(feet), UnitType::Miles) : Distance(feet, UnitType::Feet);
    }
    if (system == UnitSystem::Metric) {
        const bool inKilometres = largeUnits && metres > getUnitThreshold(UnitType::Meters);
        return inKilometres ? Distance(metersToKilometers(metres), UnitType::Kilometers)
                            : Distance(metres, UnitType::Meters);
    }
    return {};
}

} // namespace KTNav
