#include "KTPlatform/position/NmeaDeviceSource.h"

#include <array>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "KTPlatform/position/NmeaDecoder.h"
#include "KTPlatform/position/ReceiverThread.h"

namespace KTPlatform {

namespace {

constexpr size_t kReadBytes = 1024;

/// A terminal would otherwise echo every sentence back to the receiver.
void switchToRawMode(int device) {
    termios settings{};
    if (tcgetattr(device, &settings) == 0) {
        cfmakeraw(&settings);
        settings.c_cflag |= CLOCAL | CREAD;
        tcsetattr(device, TCSANOW, &settings);
    }
}

void readSentences(int device, PositionChannel& channel) {
    NmeaDecoder decoder;
    while (!channel.isClosed()) {
        pollfd waiting{device, POLLIN, 0};
        if (poll(&waiting, 1, kReceiverPollMs) <= 0) {
            continue;
        }
        std::array<char, kReadBytes> bytes;
        const ssize_t count = read(device, bytes.data(), bytes.size());
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        for (const NmeaDecoder::Cycle& cycle : decoder.feed({bytes.data(), static_cast<size_t>(count)})) {
            if (cycle.fix) {
                channel.report(*cycle.fix);
            }
        }
    }
}

std::string readDevice(const std::string& path, PositionChannel& channel) {
    const int device = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0) {
        return std::generic_category().message(errno);
    }
    switchToRawMode(device);
    readSentences(device, channel);
    close(device);
    return "the device has gone";
}

} // namespace

bool NmeaDeviceSource::start(std::shared_ptr<PositionChannel> channel) {
    startReceiverThread(m_path, std::move(channel),
                        [path = m_path](PositionChannel& open) { return readDevice(path, open); });
    return true;
}

} // namespace KTPlatform
