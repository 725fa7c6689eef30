#include "app/core/guidance/ManeuverProgress.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/system/Console.h"
#include "KTNav/NavEvents.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"

#include <algorithm>

namespace {

using KTNav::GuidanceManager;

constexpr double kApproachSeconds = 60;

} // namespace

ManeuverProgress::ManeuverProgress(const GuidanceLayer& layer) : m_layer(layer) {
    m_events.on(KTNav::EVENT_GUIDANCE_INFO_UPDATED, [this] { update(); });
}

std::optional<double> ManeuverProgress::metresToManeuver() const {
    const KTNav::GuidanceInfo* info = GuidanceManager::getGuidanceInfo();
    if (!info || !m_layer.currentManeuver() || !GuidanceManager::isGuidanceActive() || m_layer.isGuidanceManual()) {
        return std::nullopt;
    }
    return info->getDistanceToManeuver();
}

float ManeuverProgress::value() const {
    const std::optional<double> metres = metresToManeuver();
    if (!metres || !m_approachMetres) {
        return 0;
    }
    return std::clamp(1 - static_cast<float>(*metres) / *m_approachMetres, 0.0f, 1.0f);
}

void ManeuverProgress::reset() {
    m_approachMetres.reset();
    KTCore::EventManager::broadcastEvent(EVENT_MANEUVER_PROGRESS_CHANGED);
}

void ManeuverProgress::update() {
    if (!m_approachMetres) {
        const std::optional<double> metres = metresToManeuver();
        const float speed = KTNav::LocationManager::getActiveLocation()->getSpeed();
        if (!metres || speed <= 0 || *metres / speed > kApproachSeconds) {
            return;
        }
        const auto approach =
            static_cast<float>(std::min<double>(*metres, m_layer.currentManeuver()->getTotalDistance()));
        if (approach <= 0) {
            KTCore::Console::print("App", "Something went wrong with guidance info");
            return;
        }
        m_approachMetres = approach;
    }
    KTCore::EventManager::broadcastEvent(EVENT_MANEUVER_PROGRESS_CHANGED);
}
