#pragma once

#include <memory>

#include "KTPlatform/position/PositionSource.h"
#include "tests/support/nav/RouteBuilder.h"

namespace Testing {

/// Takes the place of the machine's position source while it lives. Its fixes pass through the real sensor and
/// location manager; like a real receiver's, they reach nobody while the sensor is switched off.
class TestReceiver {
public:
    static constexpr double kGoodAccuracyMetres = 5.0;
    static constexpr double kTownSpeedMetresPerSecond = 13.0;

    TestReceiver();
    TestReceiver(const TestReceiver&) = delete;
    TestReceiver& operator=(const TestReceiver&) = delete;
    ~TestReceiver();

    /// Reports one fix at once; the clock does not move.
    void report(const KTPlatform::PositionFix& fix);
    /// The same, with the accuracy last set. A negative heading means none.
    void report(const KTNav::GeoPoint& point, double speedMetresPerSecond = 0.0, double headingDegrees = -1.0);

    /// Stands there, with a fix a second. Two good fixes make the signal usable; five give it all its bars.
    void standAt(const KTNav::GeoPoint& point, int seconds = 5);
    /// Drives on from the last reported point, with a fix a second and one at the end of each stretch.
    void driveAlong(const Stretches& stretches, double speedMetresPerSecond = kTownSpeedMetresPerSecond);

    /// For later fixes. From 82 m on they are too poor for guidance.
    void setAccuracy(double horizontalMetres) { m_accuracyMetres = horizontalMetres; }
    /// The user denies the application its position.
    void refuse();
    /// Whether the sensor can be switched on from now on.
    void setWorking(bool working) { m_working = working; }

    const KTNav::GeoPoint& position() const { return m_position; }
    bool isOn() const { return m_channel && !m_channel->isClosed(); }
    /// Whether the best accuracy for navigation is being asked for.
    bool isNavigating() const { return m_navigating; }

private:
    class Source;

    std::shared_ptr<KTPlatform::PositionChannel> m_channel;
    KTNav::GeoPoint m_position = kStartPoint;
    double m_accuracyMetres = kGoodAccuracyMetres;
    bool m_working = true;
    bool m_navigating = false;
};

} // namespace Testing
