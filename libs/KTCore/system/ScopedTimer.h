#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/Timer.h"

#include <functional>

namespace KTCore {

/// A timer to hold as a member: it stops when its owner dies. Main thread only. The action may stop,
/// restart or destroy it.
class ScopedTimer {
public:
    ScopedTimer() = default;
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    /// Runs the action once every interval, in place of whatever was started before.
    void start(int intervalMs, std::function<void()> action);
    /// Runs the action once, in place of whatever was started before. By then isRunning() is false.
    void startOnce(int delayMs, std::function<void()> action);
    void stop() { m_timer.null(); }
    bool isRunning() const { return !m_timer.isNull(); }

private:
    ObjectRef<Timer> m_timer;
};

} // namespace KTCore
