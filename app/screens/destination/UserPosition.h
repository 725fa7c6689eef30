#pragma once

#include "KTNav/location/LocationManager.h"

/// Where the receiver last saw the user, even during a simulated drive.
inline KTNav::GeoPoint userPosition() {
    return KTNav::LocationManager::getPoint(KTNav::Location::Type::Sensor);
}

inline double metresFromUser(const KTNav::GeoPoint& point) {
    return userPosition().calcDistance(point);
}
