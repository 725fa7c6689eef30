#include "app/core/guidance/DrivingSpeedCheck.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"

namespace {

using KTNav::GuidanceManager;

/// 25 miles per hour.
constexpr float kDrivingMetresPerSecond = 11.176f;
constexpr int kFastFixesInARow = 4;

} // namespace

DrivingSpeedCheck::DrivingSpeedCheck(const GuidanceLayer& layer) : m_layer(layer) {
    m_events.on(KTNav::EVENT_LOCATION_CHANGED,
                [this](long fix, long) { check(KTCore::fromParam<KTNav::Location>(fix)); });
}

void DrivingSpeedCheck::rearm() {
    m_hasSuggested = false;
    restartCount();
}

void DrivingSpeedCheck::check(const KTNav::Location* fix) {
    const bool isWalking = m_layer.isGuidancePedestrian() && !m_layer.isGuidancePreflight() &&
                           GuidanceManager::getState() == GuidanceManager::State::Guiding;
    if (!isWalking || m_hasSuggested || !fix || fix->getSpeed() <= kDrivingMetresPerSecond) {
        restartCount();
        return;
    }
    if (++m_fastFixCount == kFastFixesInARow) {
        m_hasSuggested = true;
        GuidanceManager::speak("prompt_recalculate_in_driving_mode", false);
        KTCore::EventManager::broadcastEvent(EVENT_SUGGEST_DRIVING_MODE);
    }
}
