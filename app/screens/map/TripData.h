#pragma once

#include <string>

namespace KTNav {
class GuidanceInfo;
}

/// One item of the guidance panel's data line.
struct TripData {
    std::string heading;
    std::string value;

    static TripData arrivalTime(const KTNav::GuidanceInfo& info);
    static TripData distanceRemaining(const KTNav::GuidanceInfo& info);
    static TripData timeRemaining(const KTNav::GuidanceInfo& info);
    static TripData direction(const KTNav::GuidanceInfo& info);
    /// From step 0 they go round: time of arrival, distance remaining, time remaining, direction of travel.
    static TripData forStep(int step, const KTNav::GuidanceInfo& info);
    /// "2h 3m", "59 min" or "< 1 min".
    static std::string formatTimeRemaining(int seconds);
};
