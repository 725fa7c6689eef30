#include "KTPlatform/position/PositionChannel.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"

namespace KTPlatform {

namespace {

/// More than a listener that keeps up ever sees waiting: a fix or two per pass of the run loop.
constexpr size_t kMostWaitingFixes = 8;

} // namespace

PositionChannel::PositionChannel(FixHandler onFix, RefusalHandler onRefused)
    : m_onFix(std::move(onFix)), m_onRefused(std::move(onRefused)) {}

void PositionChannel::report(PositionFix fix) {
    if (!fix.hasPosition()) {
        return;
    }
    fix.forgetImpossibleFigures();
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed) {
            return;
        }
        m_waitingFixes.push_back({fix, Clock::monotonicMs()});
        if (m_waitingFixes.size() > kMostWaitingFixes) {
            m_waitingFixes.pop_front();
        }
        if (m_waitingFixes.size() > 1) {
            // A delivery is already on its way and takes this one too.
            return;
        }
    }
    post([this] { deliverWaitingFixes(); });
}

void PositionChannel::deliverWaitingFixes() {
    std::deque<WaitingFix> fixes;
    {
        const std::lock_guard lock(m_mutex);
        fixes.swap(m_waitingFixes);
    }
    // The listener may close the channel on hearing any of them.
    for (WaitingFix& waiting : fixes) {
        if (isClosed()) {
            return;
        }
        // The listener dates the measurement by its age, and fixes heard in one pass were not measured together.
        waiting.fix.ageMs += Clock::monotonicMs() - waiting.reportedAtMs;
        m_onFix(waiting.fix);
    }
}

void PositionChannel::reportRefusal() {
    post(m_onRefused);
}

void PositionChannel::close() {
    const std::lock_guard lock(m_mutex);
    m_closed = true;
}

bool PositionChannel::isClosed() const {
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

void PositionChannel::post(std::function<void()> delivery) {
    // Posting under the lock keeps a reader that outlives its source away from the run loop.
    const std::lock_guard lock(m_mutex);
    if (m_closed) {
        return;
    }
    RunLoop::post([self = shared_from_this(), delivery = std::move(delivery)] {
        if (!self->isClosed()) {
            delivery();
        }
    });
}

} // namespace KTPlatform
