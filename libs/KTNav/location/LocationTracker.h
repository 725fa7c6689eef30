#pragma once

#include <array>
#include <mutex>

#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/location/AddressLookup.h"
#include "KTNav/location/JumpFilter.h"
#include "KTNav/location/LocationContext.h"
#include "KTNav/location/SignalMeter.h"

namespace KTNav {

/// The state behind LocationManager, which documents its operations. Main thread only.
class LocationTracker {
public:
    explicit LocationTracker(const KTCore::Config* config);
    ~LocationTracker();

    /// The fix carries its type. Guidance may hand in another from inside the call. A sensor fix that no car could
    /// have reached since the last is held back and changes nothing (JumpFilter).
    void addFix(const Location& fix);

    /// Type::None stands for the sensor.
    Location& getFix(Location::Type type) { return slot(type).fix; }
    Location& getActiveFix() { return getFix(m_activeType); }
    /// Any thread.
    GeoPoint copyActivePoint() const;

    void enableType(Location::Type type, bool enable);
    bool isTypeEnabled(Location::Type type) { return type != Location::Type::None && slot(type).enabled; }

    int setDesiredAccuracy(LocationContext::DesiredAccuracy accuracy);
    LocationContext::DesiredAccuracy getDesiredAccuracy() const { return m_desiredAccuracy; }
    const SignalMeter& getSignal() const { return m_signal; }

    void suppressBegin() { ++m_suppressCount; }
    void suppressEnd();

private:
    struct Slot {
        Location fix;
        bool enabled = false;
        /// The place on the fix's street that was matched last.
        GeoPoint streetPoint;
    };

    Slot& slot(Location::Type type);
    Location::Type findHighestEnabledType();
    void shareActivePoint();
    void switchOn(Location::Type type);
    void switchOff(Location::Type type);
    bool enableSensor();
    void disableSensor();

    void updateAddress(Location::Type type);
    void updateHeading(Location& fix);
    void snapActiveLocation();
    void setStreet(Slot& active, const Street* street, const GeoPoint& streetPoint);
    void feedGuidance(const Location& fix);
    void broadcastLocation();

    std::array<Slot, static_cast<size_t>(Location::Type::Simulated) + 1> m_slots;
    Location::Type m_activeType = Location::Type::None;
    mutable std::mutex m_sharedPointMutex;
    GeoPoint m_sharedPoint;
    std::unique_ptr<LocationContext> m_sensor;
    LocationContext::DesiredAccuracy m_desiredAccuracy = LocationContext::DesiredAccuracy::Best;
    SignalMeter m_signal;
    JumpFilter m_jumpFilter;
    AddressLookup m_addressLookup;
    /// Where the last heading was taken.
    GeoPoint m_headingPoint;
    float m_lastHeading = kNoHeading;
    bool m_isLastHeadingFromPositions = false;
    /// Whether the receiver has given a course with a speed since it was switched on.
    bool m_measuresCourse = false;
    int m_suppressCount = 0;
    float m_snapDistanceMetres;
    KTCore::ScopedTimer m_snapRetryTimer;
    KTCore::EventListener m_events;
};

} // namespace KTNav
