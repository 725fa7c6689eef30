#include "app/headunit/JVCTouch.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr std::uint8_t kStart = 0xFE;
constexpr std::uint8_t kEnd = 0xFC;
/// In a payload, each of these three bytes is sent as this one and then itself with kEscapedBits flipped.
constexpr std::uint8_t kEscape = 0xFD;
constexpr std::uint8_t kEscapedBits = 0xA0;

constexpr size_t kAcknowledgementOffset = 1;
constexpr size_t kSequenceOffset = 2;
constexpr std::uint8_t kSequenceMask = 0x7F;
constexpr std::uint8_t kHeaderVersion = 0x01;
constexpr size_t kHeaderLength = 8;
/// Two zeros and the end marker.
constexpr size_t kTrailerLength = 3;

const std::vector<std::uint8_t> kVoiceBegin{0x90, 0x02, 0x00, 0x01, 0x00, 0x00};
const std::vector<std::uint8_t> kVoiceEnd{0x90, 0x02, 0x00, 0x00, 0x00, 0x00};

constexpr size_t kKeyLength = 2;
constexpr std::uint32_t kTouchKey = 0x1012;
enum TouchField : size_t { PointCount = 2, Phase = 3, X = 4, Y = 6, TouchLength = 8 };
constexpr double kPanelWidth = 720;

bool needsEscape(std::uint8_t byte) {
    return byte == kStart || byte == kEnd || byte == kEscape;
}

/// Nothing when an escape is broken.
std::optional<std::vector<std::uint8_t>> unescape(std::span<const std::uint8_t> escaped) {
    std::vector<std::uint8_t> payload;
    for (auto byte = escaped.begin(); byte != escaped.end(); ++byte) {
        if (*byte != kEscape) {
            payload.push_back(*byte);
        } else if (++byte != escaped.end() && needsEscape(*byte ^ kEscapedBits)) {
            payload.push_back(*byte ^ kEscapedBits);
        } else {
            return std::nullopt;
        }
    }
    return payload;
}

} // namespace

void JVCTouch::sendVoiceBegin() {
    queueMessageData(kVoiceBegin, m_nextSeq++, false);
}

void JVCTouch::sendVoiceEnd() {
    queueMessageData(kVoiceEnd, m_nextSeq++, false);
}

HeadUnitLink::Frame JVCTouch::findFrame(Bytes received) const {
    constexpr std::ptrdiff_t kShortest = kHeaderLength + kTrailerLength;
    auto start = std::find(received.begin(), received.end(), kStart);
    while (received.end() - start >= kShortest) {
        const auto end = std::find(start + kShortest - 1, received.end(), kEnd);
        if (end == received.end()) {
            break;
        }
        const auto payloadEnd = end + 1 - kTrailerLength;
        const auto nextStart = std::find(start + kHeaderLength, payloadEnd, kStart);
        if (nextStart == payloadEnd) {
            return {size_t(start - received.begin()), size_t(end + 1 - start)};
        }
        // No payload holds a start marker: this frame was cut off, and the end is another's.
        start = nextStart;
    }
    return {size_t(start - received.begin())};
}

void JVCTouch::processFrame(Bytes frame) {
    const auto payload = unescape(frame.subspan(kHeaderLength, frame.size() - kHeaderLength - kTrailerLength));
    if (frame[kAcknowledgementOffset] == 0 && payload && payload->size() >= kKeyLength &&
        bigEndian(Bytes(*payload).first(kKeyLength)) == kTouchKey) {
        handleTouchData(*payload);
        queueMessageData({}, frame[kSequenceOffset] + 1, true);
    }
}

void JVCTouch::handleTouchData(Bytes payload) {
    constexpr PhaseCodes kPhases{.began = 1, .moved = 2, .ended = 3};
    if (payload.size() >= TouchLength && payload[PointCount] != 0) {
        reportSingleTouch(kPhases.touchPhaseMapping(payload[Phase]), payload.subspan(X, Y - X),
                          payload.subspan(Y, TouchLength - Y), kPanelWidth);
    }
}

void JVCTouch::queueMessageData(const Message& payload, std::uint8_t sequence, bool isAcknowledgement) const {
    Message frame{kStart, isAcknowledgement, std::uint8_t(sequence & kSequenceMask), kHeaderVersion};
    while (frame.size() < kHeaderLength) {
        frame.push_back(std::uint8_t(payload.size() >> CHAR_BIT * (kHeaderLength - 1 - frame.size())));
    }
    for (const std::uint8_t byte : payload) {
        if (needsEscape(byte)) {
            frame.push_back(kEscape);
        }
        frame.push_back(needsEscape(byte) ? byte ^ kEscapedBits : byte);
    }
    frame.insert(frame.end(), {0, 0, kEnd});
    write(frame);
}
