#include "tests/support/nav/TestReceiver.h"

#include <algorithm>
#include <cmath>

#include "tests/support/core/CoreFixture.h"

namespace Testing {

namespace {

constexpr int kSecondMs = 1000;

} // namespace

class TestReceiver::Source : public KTPlatform::PositionSource {
public:
    explicit Source(TestReceiver& receiver) : m_receiver(receiver) {}

    bool start(std::shared_ptr<KTPlatform::PositionChannel> channel) override {
        m_receiver.m_channel = std::move(channel);
        return m_receiver.m_working;
    }

    void setNavigating(bool navigating) override { m_receiver.m_navigating = navigating; }

private:
    TestReceiver& m_receiver;
};

TestReceiver::TestReceiver() {
    KTPlatform::PositionSource::setFactory([this] { return std::make_unique<Source>(*this); });
}

TestReceiver::~TestReceiver() {
    KTPlatform::PositionSource::setFactory(nullptr);
}

void TestReceiver::report(const KTPlatform::PositionFix& fix) {
    m_position = {fix.latitude, fix.longitude};
    if (m_channel) {
        m_channel->report(fix);
    }
    advance(0);
}

void TestReceiver::report(const KTNav::GeoPoint& point, double speedMetresPerSecond, double headingDegrees) {
    KTPlatform::PositionFix fix{point.getLatitude(), point.getLongitude()};
    fix.speedMetresPerSecond = speedMetresPerSecond;
    fix.courseDegrees = headingDegrees;
    fix.horizontalAccuracyMetres = m_accuracyMetres;
    fix.estimateAccuracy();
    report(fix);
}

void TestReceiver::standAt(const KTNav::GeoPoint& point, int seconds) {
    for (int second = 0; second < seconds; ++second) {
        advance(kSecondMs);
        report(point);
    }
}

void TestReceiver::driveAlong(const Stretches& stretches, double speedMetresPerSecond) {
    for (const Stretch& stretch : stretches) {
        const KTNav::GeoPoint start = m_position;
        for (double covered = 0.0; covered < stretch.metres;) {
            const double step = std::min(speedMetresPerSecond, stretch.metres - covered);
            covered += step;
            advance(static_cast<int>(std::lround(step / speedMetresPerSecond * kSecondMs)));
            report(travel(start, stretch.headingDegrees, covered), speedMetresPerSecond, stretch.headingDegrees);
        }
    }
}

void TestReceiver::refuse() {
    if (m_channel) {
        m_channel->reportRefusal();
    }
    advance(0);
}

} // namespace Testing
