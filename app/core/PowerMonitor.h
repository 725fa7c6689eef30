#pragma once

#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTPlatform/desktop/Desktop.h"

#include <functional>

/// Follows the battery, and keeps the screen awake during guidance, on external power, or when a subscriber of
/// EVENT_QUERY_KEEP_AWAKE asks for it. Main thread only.
class PowerMonitor {
public:
    /// Starts at once. `onBatteryState` hears the present state, and then each change.
    explicit PowerMonitor(std::function<void(KTPlatform::BatteryState)> onBatteryState);
    ~PowerMonitor();

    /// While the application is not active, only the start and the end of guidance are heeded.
    void pause();
    void resume();

private:
    void updateIdleTimerDisabled() const;

    std::function<void(KTPlatform::BatteryState)> m_onBatteryState;
    KTPlatform::BatteryState m_batteryState;
    KTCore::EventListener m_events;
    KTCore::ScopedTimer m_idleTimer;
    KTCore::ScopedTimer m_batteryTimer;
};
