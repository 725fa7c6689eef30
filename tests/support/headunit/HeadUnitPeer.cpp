#include "tests/support/headunit/HeadUnitPeer.h"

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/accessory/AccessoryManager.h"
#include "tests/support/core/CoreFixture.h"

#include <cmath>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Testing {
namespace {

using Bytes = HeadUnitPeer::Bytes;

int connectToApplication() {
    sockaddr_un address{AF_UNIX, {}};
    KTPlatform::AccessoryManager::socketPath().copy(address.sun_path, sizeof(address.sun_path) - 1);
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return connection;
}

void sendUntilRead(int connection, const Bytes& bytes) {
    size_t sent = 0;
    waitUntil([&] {
        const ssize_t count = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        sent += std::max<ssize_t>(count, 0);
        int unread = 0;
        ioctl(connection, SIOCOUTQ, &unread);
        return sent == bytes.size() && unread == 0;
    });
}

/// The application reads one connection at a time, so it takes a newcomer's byte only when it is done with the others.
void waitForApplication() {
    const int newcomer = connectToApplication();
    sendUntilRead(newcomer, {' '});
    close(newcomer);
    KTPlatform::RunLoop::runPending();
}

std::uint8_t high(long value) {
    return std::uint8_t(value >> 8);
}

std::uint8_t low(long value) {
    return std::uint8_t(value);
}

} // namespace

HeadUnitPeer::HeadUnitPeer(Make make) : m_make(make), m_socket(connectToApplication()) {
    const std::string greeting = make == Make::Pioneer ? "jp.pioneer.mbg.cargateway.carhome Pioneer\n"
                                 : make == Make::JVC   ? "jp.jvc.car_electronics.QuorvelVelm_link_v1.0 JVC\n"
                                                       : "com.clarion.appMgr Clarion\n";
    send({greeting.begin(), greeting.end()});
}

HeadUnitPeer::~HeadUnitPeer() {
    close(m_socket);
}

void HeadUnitPeer::send(const Bytes& bytes) const {
    sendUntilRead(m_socket, bytes);
    waitForApplication();
}

Bytes HeadUnitPeer::receive() const {
    Bytes bytes(1 << 16);
    bytes.resize(std::max<ssize_t>(recv(m_socket, bytes.data(), bytes.size(), MSG_DONTWAIT), 0));
    return bytes;
}

void HeadUnitPeer::authenticate() const {
    if (m_make == Make::Pioneer) {
        send({0x9F, 0x02, 0x01, 0x01, 0x9F, 0x03});
    }
}

Bytes HeadUnitPeer::touchFrame(Phase phase, float x, float y) const {
    const int step = static_cast<int>(phase);
    if (m_make == Make::Pioneer) {
        const long rawX = std::lround(x / 854 * 32767);
        const long rawY = std::lround(y / 480 * 32767);
        return pioneerFrame({0x43, 0, 0, 0, 1, low(phase == Phase::Up ? 0xFF : step + 1), high(rawX), low(rawX),
                             high(rawY), low(rawY)});
    }
    const long rawX = std::lround(x / 854 * (m_make == Make::JVC ? 720 : 800));
    const long rawY = std::lround(y);
    if (m_make == Make::Clarion) {
        return {0xA8, 0x04,       low(3 + step), 0x02, 0, 0,          9,         0, 0,
                0,    high(rawX), low(rawX),     0,    0, high(rawY), low(rawY), 0};
    }
    Bytes payload{0x10, 0x12, 1, low(step + 1)};
    for (const std::uint8_t byte : {high(rawX), low(rawX), high(rawY), low(rawY)}) {
        if (byte >= 0xFC && byte <= 0xFE) {
            payload.insert(payload.end(), {0xFD, low(byte - 0xFC + 0x5C)});
        } else {
            payload.push_back(byte);
        }
    }
    return jvcFrame(0, payload);
}

void HeadUnitPeer::tap(float x, float y) const {
    touch(Phase::Down, x, y);
    touch(Phase::Up, x, y);
}

Bytes HeadUnitPeer::pioneerFrame(Bytes message) {
    std::uint8_t check = 0;
    for (const std::uint8_t byte : message) {
        check ^= byte;
    }
    message.push_back(check);
    Bytes frame{0x9F, 0x02};
    for (const std::uint8_t byte : message) {
        frame.push_back(byte);
        if (byte == 0x9F) {
            frame.push_back(byte);
        }
    }
    frame.insert(frame.end(), {0x9F, 0x03});
    return frame;
}

Bytes HeadUnitPeer::jvcFrame(std::uint8_t sequence, const Bytes& payload) {
    Bytes frame{0xFE, 0x00, sequence, 0x01, 0, 0, 0, low(long(payload.size()))};
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.insert(frame.end(), {0x00, 0x00, 0xFC});
    return frame;
}

} // namespace Testing
