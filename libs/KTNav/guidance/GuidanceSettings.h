#pragma once

#include "KTNav/guidance/GuidanceManager.h"

/// The flags and metrics of guidance. They are changed on the main thread and may be read on any: a route is optimised
/// with them on a worker.
namespace KTNav::GuidanceSettings {

/// Takes the configured flags, except the one that depends on the voice, and the metrics.
void read(const KTCore::Config& config);
/// Sets the roundabout flag when the configuration asks for it and the current voice has the phrases.
void readVoiceFlags(const KTCore::Config& config);
/// No flags and the default metrics.
void reset();

/// Leaves the configured flags as they are.
void setSessionFlags(unsigned int flags);
unsigned int getFlags();
bool hasFlag(GuidanceManager::Flag flag);

float getMetric(GuidanceManager::Metric metric);
const char* getMetricName(GuidanceManager::Metric metric);
float getMetricDefault(GuidanceManager::Metric metric);

} // namespace KTNav::GuidanceSettings
