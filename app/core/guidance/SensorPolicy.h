#pragma once

#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTPlatform/desktop/Desktop.h"

class GuidanceLayer;

/// Saves power on the receiver: it goes off soon after the application has left the foreground, unless it is guiding
/// the user or an external display is attached, and is asked for its best only while it guides on external power.
class SensorPolicy {
public:
    static constexpr int kInactiveMs = 5000;

    explicit SensorPolicy(const GuidanceLayer& layer);

    void appResignedActive();
    void appResumedActive();
    void batteryStateDidChange(KTPlatform::BatteryState state);
    void updateDesiredAccuracy() const;
    /// Counts down only while the application is inactive and has no external display.
    void restartInactiveTimer();
    void stopInactiveTimer() { m_inactiveTimer.stop(); }

private:
    bool isGuidingByReceiver() const;
    void keepSensorOn();
    void onExternalDisplayChanged();

    const GuidanceLayer& m_layer;
    bool m_inactive = false;
    bool m_onExternalPower = false;
    KTCore::ScopedTimer m_inactiveTimer;
    KTCore::EventListener m_events;
};
