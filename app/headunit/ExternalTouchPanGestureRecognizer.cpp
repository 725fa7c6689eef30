#include "app/headunit/ExternalTouchPanGestureRecognizer.h"

#include "KTPlatform/Clock.h"
#include "KTUI/View.h"

#include <algorithm>

namespace {

constexpr int kMillisecondsPerSecond = 1000;
constexpr int kTicksPerSecond = 30;
constexpr float kMomentumSeconds = 0.5f;
constexpr float kFastestPointsPerSecond = 2400;

float limited(float pointsPerSecond) {
    return std::clamp(pointsPerSecond, -kFastestPointsPerSecond, kFastestPointsPerSecond);
}

} // namespace

void ExternalTouchPanGestureRecognizer::externalTouchesBegan(const Touches& touches) {
    m_momentumTimer.stop();
    m_offsetDelta = {};
    if (touches.size() != 1) {
        report(State::Failed);
    } else if (state() == State::Possible) {
        report(State::Began);
    }
}

void ExternalTouchPanGestureRecognizer::externalTouchesMoved(const Touches& touches) {
    if (touches.size() != 1 || !view()) {
        report(State::Failed);
    } else if (isActive()) {
        m_lastTimeMs = KTPlatform::Clock::monotonicMs();
        report(State::Changed, touches.front().previousLocationIn(*view()) - touches.front().locationIn(*view()));
    }
}

void ExternalTouchPanGestureRecognizer::externalTouchesEnded(const Touches&) {
    if (!isActive()) {
        return;
    }
    const float elapsed = secondsSinceLastChange();
    const float seconds = elapsed == 0 ? 1 : elapsed;
    m_velocity = {limited(m_offsetDelta.x / seconds), limited(m_offsetDelta.y / seconds)};
    m_lastTimeMs = KTPlatform::Clock::monotonicMs();
    m_momentumTimer.start(kMillisecondsPerSecond / kTicksPerSecond, [this] { onTimer(); });
    report(State::Changed);
}

void ExternalTouchPanGestureRecognizer::externalTouchesCancelled(const Touches&) {
    if (isActive()) {
        report(State::Cancelled);
    }
}

void ExternalTouchPanGestureRecognizer::onTimer() {
    const float remaining = 1 - secondsSinceLastChange() / kMomentumSeconds;
    if (remaining > 0) {
        report(State::Changed, m_velocity * (remaining / kTicksPerSecond));
    } else {
        report(State::Ended);
    }
}

void ExternalTouchPanGestureRecognizer::reset() {
    m_momentumTimer.stop();
}

void ExternalTouchPanGestureRecognizer::report(State state, KTUI::Point step) {
    m_offsetDelta = step;
    setState(state);
}

float ExternalTouchPanGestureRecognizer::secondsSinceLastChange() const {
    return float(KTPlatform::Clock::monotonicMs() - m_lastTimeMs) / kMillisecondsPerSecond;
}
