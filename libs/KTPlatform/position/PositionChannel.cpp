#include "KTPlatform/position/PositionChannel.h"

#include "KTPlatform/RunLoop.h"

namespace KTPlatform {

PositionChannel::PositionChannel(FixHandler onFix, RefusalHandler onRefused)
    : m_onFix(std::move(onFix)), m_onRefused(std::move(onRefused)) {}

void PositionChannel::report(const PositionFix& fix) {
    if (fix.hasPosition()) {
        post([this, fix] { m_onFix(fix); });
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
