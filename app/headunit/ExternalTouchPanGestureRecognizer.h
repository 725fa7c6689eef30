#pragma once

#include "KTCore/system/ScopedTimer.h"
#include "app/headunit/ETGestureRecognizer.h"

/// Turns a one-finger drag on a head unit into steps to scroll by, which go on after the lift and fade out over half a
/// second. onAction hears of each step and of the end.
class ExternalTouchPanGestureRecognizer : public ETGestureRecognizer {
public:
    /// The step being reported: against the finger's movement, in the points of the recogniser's view.
    KTUI::Point offsetDelta() const { return m_offsetDelta; }

    void externalTouchesBegan(const Touches& touches) override;
    void externalTouchesMoved(const Touches& touches) override;
    void externalTouchesEnded(const Touches& touches) override;
    void externalTouchesCancelled(const Touches& touches) override;

private:
    void reset() override;
    void report(State state, KTUI::Point step = {});
    float secondsSinceLastChange() const;
    void onTimer();

    KTUI::Point m_offsetDelta;
    KTUI::Point m_velocity;
    std::int64_t m_lastTimeMs = 0;
    KTCore::ScopedTimer m_momentumTimer;
};
