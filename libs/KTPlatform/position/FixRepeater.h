#pragma once

#include <optional>

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/position/PositionChannel.h"

namespace KTPlatform {

/// Reports one fix again every second, for sources that fall silent while standing still. Main thread only.
class FixRepeater {
public:
    FixRepeater() = default;
    FixRepeater(const FixRepeater&) = delete;
    FixRepeater& operator=(const FixRepeater&) = delete;
    ~FixRepeater() { stop(); }

    /// The first repeat comes a second from now.
    void start(std::shared_ptr<PositionChannel> channel, PositionFix fix);
    void stop();

private:
    std::optional<RunLoop::TimerId> m_timer;
};

} // namespace KTPlatform
