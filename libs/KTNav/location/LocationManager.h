#pragma once

#include "KTNav/location/Location.h"
#include "KTNav/location/LocationContext.h"

namespace KTNav {

/// The one owner of the current position. It keeps the latest fix of each type, derives the signal strength, the
/// address, the heading and the street from it, feeds guidance, and announces every change (NavEvents.h).
/// Main thread only, except where said and for setLocation(). Before initialize() it answers as if everything were
/// switched off.
class LocationManager {
public:
    /// The fewest bars with which guidance works.
    static constexpr int kUsableSignalBars = 3;
    static constexpr int kMaxSignalBars = 5;

    LocationManager() = delete;

    /// No type is enabled at first. Returns 0.
    static int initialize(KTCore::Config* config);
    static void shutdown();
    static bool isInitialized();

    /// Hands in a fix from any thread and waits until the main thread has dealt with it. Ignores an invalid point.
    static void setLocation(Location::Type type, const Location& fix);

    /// The latest fix of a type: never null, but invalid before the first.
    static Location* getLocation(Location::Type type);
    static const GeoPoint& getPoint(Location::Type type);
    /// The fix of the highest enabled type, or the sensor's when none is enabled.
    static Location* getActiveLocation();
    static const GeoPoint& getActivePoint();
    /// The same point, for any thread while the manager runs.
    static GeoPoint copyActivePoint();

    /// The sensor type also starts and stops the machine's receiver, and stays off when that cannot start.
    static void enableType(Location::Type type, bool enable);
    static bool isTypeEnabled(Location::Type type);

    /// Kept for every later start of the sensor. Returns the running sensor's answer, or 0.
    static int setDesiredAccuracy(LocationContext::DesiredAccuracy accuracy);
    static LocationContext::DesiredAccuracy getDesiredAccuracy();

    /// Bars: 0 while the sensor is off, else 1 to 5.
    static int getSignalStrength();
    static bool hasUsableSignal() { return getSignalStrength() >= kUsableSignalBars; }
    static float getSignalStrengthRatio();
    /// The bars that a ratio stands for.
    static int getSignalStrength(float ratio);

    /// Holds back the location events; the outermost suppressEnd() announces the active fix once.
    static void suppressBegin();
    static void suppressEnd();
};

} // namespace KTNav
