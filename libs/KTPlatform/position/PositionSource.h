#pragma once

#include <functional>
#include <memory>

#include "KTPlatform/position/PositionChannel.h"

namespace KTPlatform {

/// Where the machine learns its position. While it has a fix, a source reports about once a second or more often,
/// even when standing still. Main thread only. Close the channel, then destroy the source, to stop it.
class PositionSource {
public:
    using Factory = std::function<std::unique_ptr<PositionSource>()>;

    /// Decides what create() makes; an empty factory goes back to the local gpsd.
    static void setFactory(Factory factory);
    static std::unique_ptr<PositionSource> create();

    virtual ~PositionSource() = default;

    /// Call once. False when the source can never work; one that merely has no receiver yet keeps trying.
    virtual bool start(std::shared_ptr<PositionChannel> channel) = 0;
    /// Asks for the best that the source can do, whatever the power. Most have one setting only.
    virtual void setNavigating(bool /*navigating*/) {}
};

} // namespace KTPlatform
