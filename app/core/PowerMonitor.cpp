#include "app/core/PowerMonitor.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "app/stores/AppEvents.h"

using KTPlatform::BatteryState;
using KTPlatform::Desktop;

namespace {

constexpr int kIdleCheckMs = 30'000;
constexpr int kBatteryCheckMs = 10'000;

} // namespace

PowerMonitor::PowerMonitor(std::function<void(BatteryState)> onBatteryState)
    : m_onBatteryState(std::move(onBatteryState)), m_batteryState(Desktop::current().batteryState()) {
    // Not EVENT_GUIDANCE_BEGIN: when that is sent, the engine does not count as active yet.
    m_events.on(KTNav::EVENT_GUIDANCE_STATE_CHANGED, [this] { updateIdleTimerDisabled(); });
    m_batteryTimer.start(kBatteryCheckMs, [this] {
        const BatteryState state = Desktop::current().batteryState();
        if (std::exchange(m_batteryState, state) != state) {
            m_onBatteryState(state);
        }
    });
    m_onBatteryState(m_batteryState);
    resume();
}

PowerMonitor::~PowerMonitor() {
    Desktop::current().setKeepsAwake(false);
}

void PowerMonitor::pause() {
    m_idleTimer.stop();
}

void PowerMonitor::resume() {
    m_idleTimer.start(kIdleCheckMs, [this] { updateIdleTimerDisabled(); });
    updateIdleTimerDisabled();
}

void PowerMonitor::updateIdleTimerDisabled() const {
    bool isAskedFor = false;
    KTCore::EventManager::broadcastEvent(EVENT_QUERY_KEEP_AWAKE, reinterpret_cast<long>(&isAskedFor), 0);
    Desktop::current().setKeepsAwake(isAskedFor || KTNav::GuidanceManager::isGuidanceActive() ||
                                     KTPlatform::isOnExternalPower(m_batteryState));
}
