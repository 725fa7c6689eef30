#pragma once

#include <cstdint>

namespace KTPlatform {

/// What a position source reports. A source without a fix reports nothing.
struct PositionFix {
    static constexpr double kUnknown = -1.0;
    /// The usual error of a consumer receiver's distance to one satellite.
    static constexpr double kRangeErrorMetres = 5.0;

    double latitude = 0.0;
    double longitude = 0.0;
    /// Above sea level; 0 when unknown.
    double altitudeMetres = 0.0;
    double speedMetresPerSecond = kUnknown;
    /// Clockwise from north.
    double courseDegrees = kUnknown;
    double horizontalAccuracyMetres = kUnknown;
    double verticalAccuracyMetres = kUnknown;
    /// How long before the report the position was measured.
    std::int64_t ageMs = 0;

    /// Whether the coordinates name a place on earth other than (0, 0), which receivers send for "nowhere".
    bool hasPosition() const;

    /// Fills in the accuracies that are unknown, from the dilutions of precision where those are above 0. Both end up
    /// at 0 or more, even for a fix without altitude, because navigation discards any other.
    void estimateAccuracy(double horizontalDilution = kUnknown, double verticalDilution = kUnknown);

    /// Takes figures that no receiver measures (not a number, infinite, a speed past the limit that receivers are
    /// built to, a height far outside the air) for unknown, and a course of a turn or more for its part of a turn.
    /// What follows never has to doubt them.
    void forgetImpossibleFigures();
};

} // namespace KTPlatform
