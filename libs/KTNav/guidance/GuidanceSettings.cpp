#include "KTNav/guidance/GuidanceSettings.h"

#include "KTAudio/AudioManager.h"
#include "KTCore/config/Config.h"
#include "KTNav/log/GuidanceLogManager.h"

#include <array>
#include <atomic>

namespace KTNav::GuidanceSettings {

namespace {

using Flag = GuidanceManager::Flag;
using Metric = GuidanceManager::Metric;

constexpr const char* kMetricsGroup = "guidance/metrics";
constexpr size_t kMetricCount = static_cast<size_t>(Metric::Count);

struct ConfiguredFlag {
    Flag flag;
    const char* key;
    bool defaultValue;
};

constexpr ConfiguredFlag kConfiguredFlags[] = {
    {Flag::FlagSuppressContinue, "suppresscontinue", true},
    {Flag::FlagRerouteHeadingRequiresSpeed, "rerouteheadingrequiresspeed", true},
    {Flag::FlagTraffic, "traffic", true},
    {Flag::FlagSpeakCompoundNames, "SpeakCompoundNames", true},
    {Flag::FlagRoundaboutCompoundDistance, "SpeakRoundaboutCompoundDistance", false},
    {Flag::FlagRemoveCompoundContinues, "RemoveCompoundContinues", true},
};

struct MetricDefinition {
    const char* name;
    float defaultValue;
};

/// In the order of GuidanceManager::Metric.
constexpr MetricDefinition kMetrics[] = {
    {"PedestrianSpeed", 11.2f},
    {"PedestrianSpeedCount", 3},
    {"CompoundDistance", 240},
    {"CompoundDistanceHighway", 2413},
    {"CompoundDistanceImmediate", 45},
    {"StopReactionTime", 0.75f},
    {"ContinueTriggerDistance", 1609},
    {"ContinueTriggerExecuteDistance", 100},
    {"TurnTriggerDistance", 30.48f},
    {"TurnTriggerDecel", 4.6f},
    {"PedestrianTurnTriggerDistance", 8},
    {"PrepareTriggerDistance", 160},
    {"PrepareTriggerDistanceHighway", 1609},
    {"PrepareTriggerDecel", 2.3f},
    {"WakeUpTriggerDistance", 6436},
    {"WakeUpTriggerDistanceMin", 2413},
    {"WakeUpTriggerDistanceMax", 3218},
    {"WakeUpTriggerDistanceBias", 160},
};
static_assert(std::size(kMetrics) == kMetricCount);

std::atomic<unsigned int> g_flags = 0;
std::atomic<bool> g_hasMetrics = false;
std::array<std::atomic<float>, kMetricCount> g_metrics;

void setFlag(Flag flag, bool isSet) {
    if (isSet) {
        g_flags |= flag;
    } else {
        g_flags &= ~static_cast<unsigned int>(flag);
    }
}

} // namespace

void read(const KTCore::Config& config) {
    for (const ConfiguredFlag& entry : kConfiguredFlags) {
        setFlag(entry.flag, config.getBool(GuidanceConfigGroup, entry.key, entry.defaultValue));
    }
    for (size_t index = 0; index < kMetricCount; ++index) {
        g_metrics[index] = config.getFloat(kMetricsGroup, kMetrics[index].name, kMetrics[index].defaultValue);
    }
    g_hasMetrics = true;
}

void readVoiceFlags(const KTCore::Config& config) {
    setFlag(Flag::FlagRoundaboutGuidance, config.getBool(GuidanceConfigGroup, "RoundaboutGuidance", true) &&
                                              KTAudio::AudioManager::canPlay("{maneuver_roundabout_enter}"));
}

void reset() {
    g_flags = 0;
    g_hasMetrics = false;
}

void setSessionFlags(unsigned int flags) {
    g_flags = (g_flags & ~GuidanceManager::kSessionFlags) | (flags & GuidanceManager::kSessionFlags);
}

unsigned int getFlags() {
    return g_flags;
}

bool hasFlag(Flag flag) {
    return (g_flags & flag) != 0;
}

float getMetric(Metric metric) {
    return g_hasMetrics ? g_metrics[static_cast<size_t>(metric)].load() : getMetricDefault(metric);
}

const char* getMetricName(Metric metric) {
    return kMetrics[static_cast<size_t>(metric)].name;
}

float getMetricDefault(Metric metric) {
    return kMetrics[static_cast<size_t>(metric)].defaultValue;
}

} // namespace KTNav::GuidanceSettings
