#pragma once

#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/address/Address.h"
#include "KTNav/geo/GeoPoint.h"
#include "KTNav/route/Street.h"

namespace KTNav {

/// Any negative heading means that none is known.
inline constexpr float kNoHeading = -1.0f;

/// One position fix. A new one has no point but the best accuracy, so test isValid() first.
/// Copying leaves out the street: the target keeps its own.
class Location : public KTCore::Object {
public:
    /// Where the fix comes from. The highest enabled type is the active one.
    enum class Type : int { None = -1, Sensor = 0, Snapped = 1, Simulated = 2 };

    /// The accuracy classes, worst first.
    enum Accuracy : int {
        kAccuracyNone = 0,
        kAccuracyPoor = 1,
        /// From here on good enough for guidance.
        kAccuracyFair = 2,
        kAccuracyGood = 3,
        kAccuracyExcellent = 4,
    };

    Location() = default;
    Location(const Location& other);
    Location& operator=(const Location& other);

    /// Back to the values of a new fix, except for the street.
    void init();

    bool isValid() const { return m_point.isValid(); }
    bool isSimulated() const { return m_type == Type::Simulated; }

    Type getType() const { return m_type; }
    const GeoPoint& getPoint() const { return m_point; }
    double getLatitude() const { return m_point.getLatitude(); }
    double getLongitude() const { return m_point.getLongitude(); }
    /// Milliseconds; for the sensor, since it started.
    int getTimestamp() const { return m_timestamp; }
    /// Metres above sea level; 0 below it.
    double getAltitude() const { return m_altitude < 0.0 ? 0.0 : m_altitude; }
    /// Degrees clockwise from north; negative when there is none.
    float getHeading() const { return m_heading; }
    /// True when the receiver measures no course, so that the heading was worked out from where earlier fixes lay:
    /// for some fixes after a bend it still points up the road left behind.
    bool isHeadingFromPositions() const { return m_isHeadingFromPositions; }
    /// Metres per second, never negative.
    float getSpeed() const { return m_speed; }
    /// Metres; negative when unknown.
    double getHorizontalAccuracy() const { return m_accuracyHorizontal; }
    /// Metres; a negative value makes the fix unusable.
    double getVerticalAccuracy() const { return m_accuracyVertical; }
    Accuracy getAccuracy() const { return m_accuracy; }
    /// From 0, useless, to 1.
    float getAccuracyRatio() const { return m_accuracyRatio; }
    /// May be null.
    Address* getAddress() const { return m_address; }
    /// May be null.
    Street* getStreet() const { return m_street; }

    void setType(Type type) { m_type = type; }
    void setPoint(const GeoPoint& point) { m_point = point; }
    void setLatitude(double latitude) { m_point.setLatitude(latitude); }
    void setLongitude(double longitude) { m_point.setLongitude(longitude); }
    void setTimestamp(int milliseconds) { m_timestamp = milliseconds; }
    void setAltitude(double metres) { m_altitude = metres; }
    void setHeading(float degrees) { m_heading = degrees; }
    void setHeadingFromPositions(bool isFromPositions) { m_isHeadingFromPositions = isFromPositions; }
    void setSpeed(float metresPerSecond) { m_speed = metresPerSecond > 0.0f ? metresPerSecond : 0.0f; }
    /// Also works out the accuracy ratio and class.
    void setAccuracy(double horizontalMetres, double verticalMetres);
    void setAddress(Address* address) { m_address = address; }
    void setStreet(Street* street) { m_street = street; }

private:
    void updateAccuracy();

    GeoPoint m_point;
    int m_timestamp = 0;
    double m_altitude = 0.0;
    float m_heading = 0.0f;
    bool m_isHeadingFromPositions = false;
    float m_speed = 0.0f;
    double m_accuracyHorizontal = 0.0;
    double m_accuracyVertical = 0.0;
    Accuracy m_accuracy = kAccuracyExcellent;
    float m_accuracyRatio = 1.0f;
    KTCore::ObjectRef<Address> m_address;
    KTCore::ObjectRef<Street> m_street;
    Type m_type = Type::None;
};

} // namespace KTNav
