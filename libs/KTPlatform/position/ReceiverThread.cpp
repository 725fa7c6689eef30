#include "KTPlatform/position/ReceiverThread.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace KTPlatform {

namespace {

constexpr std::chrono::milliseconds kRetryDelay(500);

/// Writing to a daemon that has just hung up must not end the process.
void blockBrokenPipeSignal() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void keepReading(const std::string& receiverName, const std::shared_ptr<PositionChannel>& channel,
                 const ReceiverReader& reader) {
    blockBrokenPipeSignal();
    std::string lastReason;
    while (!channel->isClosed()) {
        const std::string reason = reader(*channel);
        if (reason != lastReason && !channel->isClosed()) {
            std::fprintf(stderr, "Position: %s: %s; trying again\n", receiverName.c_str(), reason.c_str());
            lastReason = reason;
        }
        std::this_thread::sleep_for(kRetryDelay);
    }
}

} // namespace

void startReceiverThread(std::string receiverName, std::shared_ptr<PositionChannel> channel, ReceiverReader reader) {
    std::thread(keepReading, std::move(receiverName), std::move(channel), std::move(reader)).detach();
}

} // namespace KTPlatform
