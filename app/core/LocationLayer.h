#pragma once

#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/location/Location.h"

#include <memory>
#include <string>

namespace KTUI {
class Alert;
}

/// Where the user is, in words. It also carries the last position from one run to the next, says so when the machine
/// refuses to tell the position, and switches the receiver off after a long rest in the background.
///
/// Reached through app().locationLayer(), on the main thread.
class LocationLayer {
public:
    static constexpr int kInactiveShutdownMs = 30 * 60 * 1000;

    LocationLayer();
    ~LocationLayer();

    /// "Santa Cruz, CA", or the best there is; never empty. See EVENT_CURRENT_ADDRESS_CHANGED.
    const std::string& currentLocationName() const { return m_currentLocationName; }
    /// Null while none is known. See EVENT_CURRENT_STREET_CHANGED.
    KTNav::Street* getCurrentStreet() const { return m_currentStreet; }
    /// Null until the position has been looked up.
    KTNav::Address* getCurrentAddress() const { return m_currentLocationAddress; }
    /// False once the machine has refused to tell the position.
    bool servicesEnabled() const { return m_servicesEnabled; }
    /// False while the machine has no location service.
    bool servicesAvailable() const { return m_servicesAvailable; }

    void appResignedActive();
    void appResumedActive();

private:
    void onLocationChanged(const KTNav::Location* location);
    void onNewLocationAddress(const KTNav::Address* address);
    void onNewLocationStreet(KTNav::Street* street);
    void updateInactivePoint(const KTNav::GeoPoint& point);
    void startInactiveTimer();
    void onServiceFailed();
    void onStartUpDone();

    std::string m_currentLocationName;
    KTCore::ObjectRef<KTNav::Address> m_currentLocationAddress;
    KTCore::ObjectRef<KTNav::Street> m_currentStreet;
    bool m_servicesEnabled = true;
    bool m_servicesAvailable = true;

    bool m_inactive = false;
    KTNav::GeoPoint m_inactivePoint;
    KTCore::ScopedTimer m_inactiveTimer;

    /// It waits here, unseen, until the start-up screens are out of the way.
    std::shared_ptr<KTUI::Alert> m_deniedAlert;
    bool m_clearForAlert = false;
    KTCore::EventListener m_events;
};
