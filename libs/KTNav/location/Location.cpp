#include "KTNav/location/Location.h"

#include <cmath>

namespace KTNav {

namespace {

struct AccuracyKnot {
    double metres;
    double ratio;
};

/// The ratio runs straight from each knot to the next.
constexpr AccuracyKnot kAccuracyKnots[] = {{0, 1.0},   {9, 1.0},  {17, 0.9}, {23, 0.85},
                                           {47, 0.75}, {76, 0.5}, {100, 0.0}};

constexpr double kExcellentRatio = 0.9;
constexpr double kGoodRatio = 0.75;
constexpr double kFairRatio = 0.4;

double ratioForAccuracy(double metres) {
    for (size_t index = 1; index < std::size(kAccuracyKnots); ++index) {
        const AccuracyKnot& lower = kAccuracyKnots[index - 1];
        const AccuracyKnot& upper = kAccuracyKnots[index];
        if (metres >= lower.metres && metres < upper.metres) {
            return std::lerp(lower.ratio, upper.ratio, (metres - lower.metres) / (upper.metres - lower.metres));
        }
    }
    return 0.0;
}

} // namespace

Location::Location(const Location& other) : KTCore::Object() {
    *this = other;
}

Location& Location::operator=(const Location& other) {
    m_point = other.m_point;
    m_timestamp = other.m_timestamp;
    m_altitude = other.m_altitude;
    m_heading = other.m_heading;
    m_isHeadingFromPositions = other.m_isHeadingFromPositions;
    m_speed = other.m_speed;
    m_accuracyHorizontal = other.m_accuracyHorizontal;
    m_accuracyVertical = other.m_accuracyVertical;
    m_accuracy = other.m_accuracy;
    m_accuracyRatio = other.m_accuracyRatio;
    m_address = other.m_address;
    m_type = other.m_type;
    return *this;
}

void Location::init() {
    *this = Location();
}

void Location::setAccuracy(double horizontalMetres, double verticalMetres) {
    m_accuracyHorizontal = horizontalMetres;
    m_accuracyVertical = verticalMetres;
    updateAccuracy();
}

void Location::updateAccuracy() {
    const bool hasAltitude = m_accuracyVertical >= 0;
    m_accuracyRatio = hasAltitude ? static_cast<float>(ratioForAccuracy(m_accuracyHorizontal)) : 0.0f;
    if (m_accuracyRatio >= kExcellentRatio) {
        m_accuracy = kAccuracyExcellent;
    } else if (m_accuracyRatio >= kGoodRatio) {
        m_accuracy = kAccuracyGood;
    } else if (m_accuracyRatio >= kFairRatio) {
        m_accuracy = kAccuracyFair;
    } else {
        m_accuracy = hasAltitude ? kAccuracyPoor : kAccuracyNone;
    }
}

} // namespace KTNav
