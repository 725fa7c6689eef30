#include "app/headunit/PioneerTouch.h"

#include "KTCore/event/EventManager.h"
#include "app/stores/AppEvents.h"

#include <numeric>
#include <optional>

using KTCore::EventManager;
using KTUI::TouchPhase;

namespace {

/// A marker is this byte and one of the two below; as data it is sent twice.
constexpr std::uint8_t kEscape = 0x9F;
constexpr std::uint8_t kStart = 0x02;
constexpr std::uint8_t kEnd = 0x03;
constexpr size_t kMarkerLength = 2;

enum MessageType : std::uint8_t {
    AuthResponse = 0x01,
    ConnectionEnd = 0x03,
    Key = 0x41,
    Touch = 0x43,
    StatusRequest = 0x62,
};

const std::vector<std::uint8_t> kAuthStart{0x00, 0x01};
const std::vector<std::uint8_t> kAuthComplete{0x00, 0x02, 0x00};
const std::vector<std::uint8_t> kStatusRequest{0x60, 0x10};
const std::vector<std::uint8_t> kStatus{0x63, 0x01, 0x05};
const std::vector<std::uint8_t> kConnectionEndRequest{0x02, 0x00};

constexpr int kAuthRetryMs = 1000;
constexpr int kAuthRetries = 5;

constexpr size_t kKeyStateOffset = 2;
constexpr std::uint8_t kKeyPressed = 1;

// After its header, a touch message has a phase and two 16-bit coordinates for each point.
constexpr size_t kPointCountOffset = 4;
constexpr size_t kFirstPointOffset = 5;
constexpr size_t kCoordinateLength = 2;
constexpr size_t kPointLength = 1 + 2 * kCoordinateLength;
constexpr int kMostPoints = 2;
constexpr std::uint32_t kLargestCoordinate = 32767;

/// Where the next marker of any kind is, passing over doubled data bytes; a lone escape at the end may become one.
size_t findMarker(std::span<const std::uint8_t> bytes, size_t at) {
    while (at < bytes.size() && !(bytes[at] == kEscape && (at + 1 == bytes.size() || bytes[at + 1] != kEscape))) {
        at += bytes[at] == kEscape ? kMarkerLength : 1;
    }
    return at;
}

/// Where that marker is, or else where the search has to go on when more bytes have come.
size_t findMarker(std::span<const std::uint8_t> bytes, size_t at, std::uint8_t marker) {
    at = findMarker(bytes, at);
    while (at + 1 < bytes.size() && bytes[at + 1] != marker) {
        at = findMarker(bytes, at + kMarkerLength);
    }
    return at;
}

std::uint8_t checkByte(std::span<const std::uint8_t> bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::uint8_t{0}, std::bit_xor<>());
}

float scaled(std::uint32_t coordinate, float extent, float last) {
    return coordinate == 0 || coordinate > kLargestCoordinate ? last : float(coordinate) / kLargestCoordinate * extent;
}

} // namespace

void PioneerTouch::didOpen() {
    m_authTimer.start(kAuthRetryMs, [this] {
        queueMessageData(kAuthStart);
        if (++m_authRetryCount == kAuthRetries) {
            m_authTimer.stop();
        }
    });
    queueMessageData(kAuthStart);
}

void PioneerTouch::disconnect() {
    // The event's handler may drop the link.
    const auto self = shared_from_this();
    const bool wasOpen = accessory();
    m_authTimer.stop();
    HeadUnitLink::disconnect();
    if (wasOpen) {
        EventManager::broadcastEvent(EVENT_EXTERNAL_TOUCH_DISCONNECTED);
    }
}

void PioneerTouch::stop() {
    setAuthComplete(false);
    queueMessageData(kConnectionEndRequest);
}

HeadUnitLink::Frame PioneerTouch::findFrame(Bytes received) const {
    size_t start = findMarker(received, 0, kStart);
    for (size_t marker = findMarker(received, start + kMarkerLength); marker + 1 < received.size();
         marker = findMarker(received, marker + kMarkerLength)) {
        if (received[marker + 1] == kEnd) {
            return {start, marker + kMarkerLength - start};
        }
        // Data never holds a start: the frame before it was cut off.
        if (received[marker + 1] == kStart) {
            start = marker;
        }
    }
    return {start};
}

void PioneerTouch::processFrame(Bytes frame) {
    const Bytes escaped = frame.subspan(kMarkerLength, frame.size() - 2 * kMarkerLength);
    Message body;
    for (size_t at = 0; at < escaped.size(); ++at) {
        body.push_back(escaped[at]);
        if (escaped[at] == kEscape && at + 1 < escaped.size() && escaped[at + 1] == kEscape) {
            ++at;
        }
    }
    // A message and its own check byte cancel out.
    if (body.size() > 1 && checkByte(body) == 0) {
        body.pop_back();
        doMsgInData(body);
    }
}

void PioneerTouch::doMsgInData(Bytes message) {
    const std::uint8_t type = message.front();
    if (type == AuthResponse) {
        handleAuthResponseData();
    } else if (type == ConnectionEnd) {
        disconnect();
    } else if (type == StatusRequest) {
        queueMessageData(kStatus);
    } else if (type == Key && authComplete() && message.size() > kKeyStateOffset) {
        EventManager::broadcastEvent(EVENT_EXTERNAL_KEY, 0, message[kKeyStateOffset] == kKeyPressed);
    } else if (type == Touch && authComplete()) {
        handleTouchData(message);
    }
}

void PioneerTouch::handleAuthResponseData() {
    m_authTimer.stop();
    queueMessageData(kAuthComplete);
    queueMessageData(kStatusRequest);
    becomeReady();
}

void PioneerTouch::handleTouchData(Bytes message) {
    constexpr PhaseCodes kPhases{.began = 1, .moved = 2, .ended = 0xFF};
    if (message.size() < kFirstPointOffset + kPointLength || message[kPointCountOffset] == 0 ||
        message[kFirstPointOffset] == 0) {
        return;
    }
    const int count = std::min<int>(message[kPointCountOffset], kMostPoints);
    TouchPhase phases[kMostPoints] = {TouchPhase::Cancelled, TouchPhase::Cancelled};
    KTUI::Point points[kMostPoints] = {lastPoint(0), lastPoint(1)};
    Bytes unread = message.subspan(kFirstPointOffset);
    for (int id = 0; id < count && unread.size() >= kPointLength; ++id, unread = unread.subspan(kPointLength)) {
        phases[id] = kPhases.touchPhaseMapping(unread.front());
        points[id] = {
            scaled(bigEndian(unread.subspan(1, kCoordinateLength)), kScreenWidth, points[id].x),
            scaled(bigEndian(unread.subspan(1 + kCoordinateLength, kCoordinateLength)), kScreenHeight, points[id].y)};
    }
    const bool isPinchEnding =
        count == kMostPoints && (phases[0] == TouchPhase::Ended || phases[1] == TouchPhase::Ended);
    // A finger that the unit no longer counts has lifted, even if the message that said so was lost.
    for (int id = count; id < kMostPoints; ++id) {
        if (isTouching(id)) {
            reportTouch(id, TouchPhase::Cancelled, lastPoint(id));
        }
    }
    for (int id = 0; id < count; ++id) {
        reportTouch(id, phases[id], isPinchEnding ? lastPoint(id) : points[id]);
    }
}

void PioneerTouch::queueMessageData(Message message) const {
    message.push_back(checkByte(message));
    Message frame{kEscape, kStart};
    for (const std::uint8_t byte : message) {
        frame.insert(frame.end(), byte == kEscape ? 2 : 1, byte);
    }
    frame.insert(frame.end(), {kEscape, kEnd});
    write(frame);
}
