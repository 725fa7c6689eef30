#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "KTPlatform/position/PositionFix.h"

namespace KTPlatform {

/// Carries a source's reports from any thread to a listener on the main thread. The listener hears them on a later
/// pass of the run loop, so it may destroy the source, and hears nothing after close().
class PositionChannel : public std::enable_shared_from_this<PositionChannel> {
public:
    using FixHandler = std::function<void(const PositionFix&)>;
    using RefusalHandler = std::function<void()>;

    PositionChannel(FixHandler onFix, RefusalHandler onRefused);

    /// Drops a fix without a position, and forgets its impossible figures. While the listener is behind, only the
    /// newest few fixes wait for it: a receiver that floods costs neither memory nor a position that lags ever further
    /// behind. A fix is heard older by the time it waited.
    void report(PositionFix fix);
    /// The machine does not let the application know where it is.
    void reportRefusal();

    /// Call on the main thread.
    void close();
    bool isClosed() const;

private:
    void post(std::function<void()> delivery);
    void deliverWaitingFixes();

    const FixHandler m_onFix;
    const RefusalHandler m_onRefused;
    mutable std::mutex m_mutex;
    bool m_closed = false;
    struct WaitingFix {
        PositionFix fix;
        std::int64_t reportedAtMs;
    };

    std::deque<WaitingFix> m_waitingFixes;
};

} // namespace KTPlatform
