#pragma once

namespace KTCore {
class Stream;
}

namespace KTNav {

/// A latitude and a longitude in degrees. (0, 0), the default, means no point.
class GeoPoint {
public:
    constexpr GeoPoint() = default;
    constexpr GeoPoint(double latitude, double longitude) : m_lat(latitude), m_lon(longitude) {}

    constexpr double getLatitude() const { return m_lat; }
    constexpr double getLongitude() const { return m_lon; }
    void setLatitude(double latitude) { m_lat = latitude; }
    void setLongitude(double longitude) { m_lon = longitude; }

    constexpr bool isValid() const { return m_lat != 0.0 || m_lon != 0.0; }

    /// Equal on the stored grid of 0.00001°, truncated toward zero.
    bool operator==(const GeoPoint& other) const;
    /// Whether both coordinates differ by no more than the distance, taken in degrees of the equator.
    bool compare(const GeoPoint& other, int toleranceMetres) const;

    /// Metres along the rhumb line.
    double calcDistance(const GeoPoint& other) const;
    /// The rhumb line's bearing in radians, clockwise from north, from 0 up to 2π.
    double calcAzimuth(const GeoPoint& other) const;

    /// Two int32 of degrees × 100000. Both return 0 on success; a failed read leaves the point as it was.
    int serializeTo(KTCore::Stream* stream) const;
    int serializeFrom(KTCore::Stream* stream);

private:
    double m_lat = 0.0;
    double m_lon = 0.0;
};

} // namespace KTNav
