#pragma once

#include <string>

#include "KTNav/geo/GeoMath.h"

/// Rounds to the nearest step, but to no less than the minimum; a value below 1 gives 0.
double roundForDistance(double value, int step, int minimum);

/// Quantities as the screens show them, in the user's unit system and with the string table's unit names.
class UnitFormatter {
public:
    /// Stands for what cannot be shown.
    static constexpr const char* kNoValue = "---";

    UnitFormatter() = delete;

    /// "250 ft" or "1.2 km". With `unitText` the unit goes there, and the result is the number alone.
    static std::string formatDistance(double metres, std::string* unitText = nullptr, bool verbose = false);
    static std::string formatDistance(double metres, KTNav::GeoMath::UnitSystem system, std::string* unitText = nullptr,
                                      bool verbose = false);

    /// The direction is a compass sector, from 0, north, clockwise to 7.
    static std::string formatCardinalDirection(int direction, bool verbose);

    /// Whole feet or metres.
    static std::string formatAccuracy(double metres);
    static std::string formatAltitude(double metres) { return formatAccuracy(metres); }

    /// Whole miles or kilometres per hour, rounded down.
    static std::string formatSpeed(double metresPerSecond);
    static std::string formatSpeedNumber(double metresPerSecond);
    static std::string formatSpeedUnits();

    /// "33.500° S".
    static std::string formatLatitude(double degrees, int decimals);
    static std::string formatLongitude(double degrees, int decimals);
};
