#include "KTNav/geo/GeoPoint.h"

#include <cmath>

#include "KTCore/stream/Stream.h"
#include "KTNav/Serialization.h"
#include "KTNav/geo/GeoMath.h"

namespace KTNav {

using GeoMath::deg2int;

bool GeoPoint::operator==(const GeoPoint& other) const {
    return deg2int(m_lat) == deg2int(other.m_lat) && deg2int(m_lon) == deg2int(other.m_lon);
}

bool GeoPoint::compare(const GeoPoint& other, int toleranceMetres) const {
    const double tolerance = GeoMath::metersToDegrees(toleranceMetres);
    return std::abs(m_lat - other.m_lat) <= tolerance && std::abs(m_lon - other.m_lon) <= tolerance;
}

double GeoPoint::calcDistance(const GeoPoint& other) const {
    return GeoMath::calcDistance(*this, other);
}

double GeoPoint::calcAzimuth(const GeoPoint& other) const {
    return GeoMath::calcAzimuth(*this, other);
}

int GeoPoint::serializeTo(KTCore::Stream* stream) const {
    return serialResult(stream->writeInt32(deg2int(m_lat)) && stream->writeInt32(deg2int(m_lon)));
}

int GeoPoint::serializeFrom(KTCore::Stream* stream) {
    int latitude = 0;
    int longitude = 0;
    if (!stream->readInt32(latitude) || !stream->readInt32(longitude)) {
        return kSerialFailure;
    }
    m_lat = GeoMath::int2deg(latitude);
    m_lon = GeoMath::int2deg(longitude);
    return kSerialSuccess;
}

} // namespace KTNav
