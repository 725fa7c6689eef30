#include "app/core/UnitFormatter.h"

#include <algorithm>
#include <cmath>

#include "KTCore/math/Truncate.h"
#include "KTCore/string/String.h"
#include "KTNav/KTNav.h"
#include "app/core/Strings.h"

using namespace KTNav::GeoMath;

namespace {

/// The string table's keys for a name's two lengths.
struct Wording {
    std::string text(bool verbose = false) const { return getString(verbose ? verboseKey : shortKey); }

    const char* shortKey;
    const char* verboseKey;
};

constexpr Wording kFeet{"UnitsFeet", "UnitsFeetVerbose"};
constexpr Wording kMiles{"UnitsMiles", "UnitsMilesVerbose"};
constexpr Wording kMetres{"UnitsMeters", "UnitsMetersVerbose"};
constexpr Wording kKilometres{"UnitsKilometers", "UnitsKilometersVerbose"};
constexpr Wording kDirections[] = {
    {"DirectionN", "DirectionNorth"},      {"DirectionNE", "DirectionNortheast"}, {"DirectionE", "DirectionEast"},
    {"DirectionSE", "DirectionSoutheast"}, {"DirectionS", "DirectionSouth"},      {"DirectionSW", "DirectionSouthwest"},
    {"DirectionW", "DirectionWest"},       {"DirectionNW", "DirectionNorthwest"},
};

constexpr int kMetreStep = 20;
constexpr int kFewestMetres = 5;
constexpr int kFootStep = 50;
constexpr int kFewestFeet = 10;

struct Reading {
    std::string number;
    Wording unit;
};

bool isMetric() {
    return KTNav::getUnitSystem() == UnitSystem::Metric;
}

std::string wholeNumber(double value) {
    return std::to_string(KTCore::truncateToInt32(value));
}

std::string withOneDecimal(double value) {
    return KTCore::String::formatted("%3.1f", value).str();
}

Reading metricDistance(double metres) {
    const double rounded = roundForDistance(metres, kMetreStep, kFewestMetres);
    if (rounded > getUnitThreshold(UnitType::Meters)) {
        return {withOneDecimal(metersToKilometers(rounded)), kKilometres};
    }
    return {wholeNumber(rounded), kMetres};
}

Reading imperialDistance(double metres) {
    const double feet = roundForDistance(metersToFeet(metres), kFootStep, kFewestFeet);
    if (feet > getUnitThreshold(UnitType::Feet)) {
        return {withOneDecimal(metersToMiles(metres)), kMiles};
    }
    return {wholeNumber(feet), kFeet};
}

std::string formatCoordinate(double degrees, int decimals, char positive, char negative) {
    const double size = std::abs(static_cast<float>(degrees));
    return KTCore::String::formatted("%1.*f° %c", decimals, size, degrees < 0 ? negative : positive).str();
}

} // namespace

double roundForDistance(double value, int step, int minimum) {
    const int64_t whole = KTCore::truncateToInt32(value);
    if (whole == 0) {
        return 0.0;
    }
    const int64_t raised = whole + step / 2;
    return static_cast<double>(std::max<int64_t>(raised - raised % step, minimum));
}

std::string UnitFormatter::formatDistance(double metres, std::string* unitText, bool verbose) {
    return formatDistance(metres, KTNav::getUnitSystem(), unitText, verbose);
}

std::string UnitFormatter::formatDistance(double metres, UnitSystem system, std::string* unitText, bool verbose) {
    if (system != UnitSystem::Metric && system != UnitSystem::Imperial) {
        return kNoValue;
    }
    const Reading reading = system == UnitSystem::Metric ? metricDistance(metres) : imperialDistance(metres);
    if (!unitText) {
        return reading.number + " " + reading.unit.text(verbose);
    }
    *unitText = reading.unit.text(verbose);
    return reading.number;
}

std::string UnitFormatter::formatCardinalDirection(int direction, bool verbose) {
    return direction >= 0 && direction < std::ssize(kDirections) ? kDirections[direction].text(verbose) : kNoValue;
}

std::string UnitFormatter::formatAccuracy(double metres) {
    return isMetric() ? wholeNumber(metres) + " " + kMetres.text()
                      : wholeNumber(metersToFeet(metres)) + " " + kFeet.text();
}

std::string UnitFormatter::formatSpeed(double metresPerSecond) {
    return formatSpeedNumber(metresPerSecond) + " " + formatSpeedUnits();
}

std::string UnitFormatter::formatSpeedNumber(double metresPerSecond) {
    const double metresPerHour = metresPerSecond * kSecondsPerHour;
    return wholeNumber(isMetric() ? metersToKilometers(metresPerHour) : metersToMiles(metresPerHour));
}

std::string UnitFormatter::formatSpeedUnits() {
    return getString(isMetric() ? "UnitsKMH" : "UnitsMPH");
}

std::string UnitFormatter::formatLatitude(double degrees, int decimals) {
    return formatCoordinate(degrees, decimals, 'N', 'S');
}

std::string UnitFormatter::formatLongitude(double degrees, int decimals) {
    return formatCoordinate(degrees, decimals, 'E', 'W');
}
