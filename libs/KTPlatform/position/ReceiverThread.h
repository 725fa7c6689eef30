#pragma once

#include <functional>
#include <memory>
#include <string>

#include "KTPlatform/position/PositionChannel.h"

namespace KTPlatform {

/// How long a reader may wait for data before it looks whether its channel has been closed.
inline constexpr int kReceiverPollMs = 200;

/// Opens a receiver and reports from it until it goes away or the channel is closed. Returns why it went away.
using ReceiverReader = std::function<std::string(PositionChannel& channel)>;

/// Runs the reader on a thread of its own, again and again, until the channel is closed, and logs each new reason for
/// losing the receiver. Nobody waits for the thread, which may hang in a connection attempt, so the reader must own
/// everything that it uses.
void startReceiverThread(std::string receiverName, std::shared_ptr<PositionChannel> channel, ReceiverReader reader);

} // namespace KTPlatform
