#include "app/core/guidance/TrafficReporting.h"

#include "KTNav/traffic/TrafficManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <utility>

using KTNav::TrafficManager;

TrafficReporting::TrafficReporting(const GuidanceLayer& layer) : m_layer(layer) {
    m_events.on(EVENT_PREFS_LOADED, [this] {
        updateProbeDataEnabled();
        applyDeviceIdentifier();
    });
    m_events.on(EVENT_PREF_CHANGED, [this](long type, long index) {
        if (isPref(type, index, PrefBooleanName::EnableTrafficProbe)) {
            updateProbeDataEnabled();
        } else if (isPref(type, index, PrefStringName::InrixDeviceId)) {
            applyDeviceIdentifier();
        }
    });
}

void TrafficReporting::start() {
    if (std::exchange(m_started, true)) {
        return;
    }
    KTCore::Config* config = app().getConfig();
    TrafficManager::initialize(config);
    applyDeviceIdentifier();
    const bool usesDDS = KTCore::String::icmp(config->getString("Traffic", "Context", ""), "DDS") == 0;
    TrafficManager::setContext(usesDDS ? KTNav::Context::Type::DDS : KTNav::Context::Type::Inrix);
    updateProbeDataEnabled();
}

void TrafficReporting::updateProbeDataEnabled() const {
    if (m_started && PrefsManager::isLoaded()) {
        TrafficManager::enableProbeData(PrefsManager::get(PrefBooleanName::EnableTrafficProbe) &&
                                        m_layer.isGuidanceRealtime() && !m_layer.isGuidancePedestrian());
    }
}

void TrafficReporting::applyDeviceIdentifier() const {
    const KTCore::String identifier = PrefsManager::get(PrefStringName::InrixDeviceId);
    if (m_started && !identifier.isEmpty()) {
        TrafficManager::setOverrideSessionID(identifier);
    }
}
