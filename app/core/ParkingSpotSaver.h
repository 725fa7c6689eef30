#pragma once

#include "KTNav/address/Address.h"

#include <string>

/// Stores where the user parked, as a destination that is named after the time. Main thread only.
class ParkingSpotSaver {
public:
    ParkingSpotSaver() = delete;

    /// The receiver's position or, with a weak signal and the user's consent, the last good one. Tells the user what
    /// came of it.
    static void saveActivePointAsAddressParkingSpot();
    /// Looks the address up first, stores the point with or without one, and tells the user.
    static void findAddressAndSaveParkingSpot(const KTNav::GeoPoint& point);

    /// These two store at once and say nothing. A null address is ignored.
    static void saveAddressAsParkingSpot(const KTNav::Address* address);
    static void saveGeoPointAsParkingSpot(const KTNav::GeoPoint& point);

    static std::string generateNameForParkingSpot();
    static void showParkingSpotNoSignalWarning();
};
