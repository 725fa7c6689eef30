#pragma once

#include "KTCore/config/Config.h"

#include <algorithm>

/// The settings that the traffic manager and the traffic views share.
namespace KTNav {

inline constexpr const char* TrafficConfigGroup = "Traffic";

/// The time between two uploads of probes, and roughly between two searches of one area.
inline int trafficUpdateSeconds(const KTCore::Config& config) {
    constexpr int kDefaultSeconds = 300;
    return config.getInt32(TrafficConfigGroup, "UpdateInterval", kDefaultSeconds);
}

/// A configured number of seconds as a timer's interval, which is positive and does not overflow.
inline int timerIntervalMs(int seconds) {
    constexpr int kMsPerSecond = 1000;
    constexpr int kLongestSeconds = 24 * 60 * 60;
    return std::clamp(seconds, 1, kLongestSeconds) * kMsPerSecond;
}

} // namespace KTNav
