#pragma once

#include "KTCore/event/EventListener.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/location/Location.h"
#include "KTPlatform/position/Compass.h"

#include <memory>

/// Where the heading comes from. The preference CompassMode holds the number.
enum HeadingMode : int {
    HeadingModeGPS = 0,
    HeadingModeMagnetic = 1,
    /// The compass up to a brisk walk, and the course above.
    HeadingModeAutomatic = 2,
};

constexpr bool ModeIsMagnetic(int mode) {
    return mode == HeadingModeMagnetic || mode == HeadingModeAutomatic;
}

class LocationAdapterDelegate {
public:
    virtual ~LocationAdapterDelegate() = default;

    /// Never null. The fix changes later: copy what you keep.
    virtual void updateLocation(const KTNav::Location* /*location*/) {}
    /// Clockwise from north, and not wrapped into one turn.
    virtual void updateHeading(float /*radians*/) {}
    virtual void showCalibrationWarning() {}
    virtual void hideCalibrationWarning() {}
};

/// Hands a screen the position and a heading at a steady pace, changed or not. During a simulated drive it takes only
/// the simulated fixes, otherwise only the real ones. Hold it as a member; it stops when destroyed. Main thread only.
class LocationAdapter {
public:
    static constexpr float kDefaultIntervalSeconds = 1;

    LocationAdapter();
    LocationAdapter(const LocationAdapter&) = delete;
    LocationAdapter& operator=(const LocationAdapter&) = delete;

    /// The delegate must outlive the adapter or be replaced. This setter and setHeadingMode() deliver at once, and so
    /// does switching either kind of update on.
    void setDelegate(LocationAdapterDelegate* delegate);
    void setEnableLocationUpdates(bool enabled);
    void setEnableHeadingUpdates(bool enabled);
    /// A HeadingMode. Without a compass the magnetic ones become HeadingModeGPS.
    void setHeadingMode(int mode);
    void setUpdateInterval(float seconds);
    void setIgnoreSimulatedData(bool ignore) { m_ignoreSimulatedData = ignore; }
    /// Whether the compass heading is that of the top of the interface, as it is at first, or of the device.
    void setAdjustHeadingForDeviceOrientation(bool adjust) { m_adjustHeadingForDeviceOrientation = adjust; }

    LocationAdapterDelegate* delegate() const { return m_delegate; }
    bool enableLocationUpdates() const { return m_enableLocationUpdates; }
    bool enableHeadingUpdates() const { return m_enableHeadingUpdates; }
    int headingMode() const { return m_headingMode; }
    float updateInterval() const { return m_updateIntervalSeconds; }
    bool ignoreSimulatedData() const { return m_ignoreSimulatedData; }
    bool adjustHeadingForDeviceOrientation() const { return m_adjustHeadingForDeviceOrientation; }

    /// Never null.
    const KTNav::Location* getLocation() const { return &m_currentLocation; }
    /// Radians.
    float getHeading() const;
    bool dataIsSimulated() const { return m_simulated; }
    /// Whether getHeading() is the compass's just now.
    bool headingIsMagnetic() const;
    /// Whether getHeading() is a heading at all: the compass's, or the course of a fix that has one. Otherwise it
    /// is a made-up north.
    bool hasHeading() const;
    bool magneticHeadingIsAvailable() const { return m_compass != nullptr; }
    bool gpsHeadingIsAvailable() const;
    bool gpsHeadingIsStrong() const { return fastEnoughForGPSHeading(m_currentLocation.getSpeed()); }
    static bool fastEnoughForGPSHeading(float metresPerSecond);

    bool shouldShowCalibrationWarning() const;
    /// Tells the delegate to show or to hide it.
    void updateCalibrationWarning();
    void sendUpdates();
    /// Ends the paced deliveries until the next setUpdateInterval().
    void stop();

private:
    void onLocationChanged(const KTNav::Location* location);
    void dropSimulatedLocation();
    void store(const KTNav::Location& location);
    void updateCompass();
    void onCompassReading(const KTPlatform::Compass::Reading& reading);
    void setInterference(bool interference);

    LocationAdapterDelegate* m_delegate = nullptr;
    bool m_enableLocationUpdates = false;
    bool m_enableHeadingUpdates = false;
    bool m_ignoreSimulatedData = false;
    bool m_adjustHeadingForDeviceOrientation = true;
    float m_updateIntervalSeconds = kDefaultIntervalSeconds;
    int m_headingMode = HeadingModeGPS;

    KTNav::Location m_currentLocation;
    bool m_simulated = false;
    float m_gpsRadians = 0;
    float m_magneticRadians = 0;
    double m_magnetometerAccuracyDegrees = 0;
    bool m_magnetometerInterference = false;

    KTPlatform::Compass* m_compass = KTPlatform::Compass::current();
    KTPlatform::Compass::Observation m_compassUpdates;
    /// Tells a delivery that the delegate has destroyed the adapter.
    std::shared_ptr<bool> m_lifetime = std::make_shared<bool>();
    KTCore::ScopedTimer m_updateTimer;
    KTCore::ScopedTimer m_interferenceTimer;
    KTCore::EventListener m_events;
};
