#pragma once

namespace KTNav {

/// Turns a displayed heading smoothly to a target, the short way round. Angles are radians.
class HeadingAnimation {
public:
    static constexpr int kDurationMs = 500;

    float current() const { return m_current; }
    bool isRunning() const { return m_target != m_current; }

    void jumpTo(float heading);
    /// A target that is already being turned to keeps its timing.
    void turnTo(float heading);
    /// Brings current() up to the clock; false when there was nothing to do.
    bool step();

private:
    float m_current = 0;
    float m_start = 0;
    float m_target = 0;
    int m_startTimeMs = 0;
};

} // namespace KTNav
