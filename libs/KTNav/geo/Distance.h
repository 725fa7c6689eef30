#pragma once

#include "KTCore/object/Object.h"
#include "KTNav/geo/GeoMath.h"

namespace KTNav {

/// A length with its unit, for display and speech.
class Distance : public KTCore::Object {
public:
    Distance() = default;
    Distance(double value, GeoMath::UnitType unit) : m_unit(unit), m_value(value) {}

    GeoMath::UnitType getUnit() const { return m_unit; }
    double getValue() const { return m_value; }

    /// Feet or metres; with largeUnits, miles or kilometres above a tenth of one. 0 m for an unknown system.
    static Distance metersToUnitSystem(double metres, GeoMath::UnitSystem system, bool largeUnits);

private:
    GeoMath::UnitType m_unit = GeoMath::UnitType::Meters;
    double m_value = 0.0;
};

} // namespace KTNav
