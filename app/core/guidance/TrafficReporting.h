#pragma once

#include "KTCore/event/EventListener.h"

class GuidanceLayer;

/// Starts the traffic manager, and lets it send anonymous probes only with the user's consent and on a real drive.
class TrafficReporting {
public:
    explicit TrafficReporting(const GuidanceLayer& layer);

    /// Only the first call counts. It may come before or after the preferences are loaded.
    void start();
    void updateProbeDataEnabled() const;

private:
    void applyDeviceIdentifier() const;

    const GuidanceLayer& m_layer;
    bool m_started = false;
    KTCore::EventListener m_events;
};
