#include "app/headunit/ClarionTouch.h"

#include "KTPlatform/Clock.h"
#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"

#include <algorithm>

using KTPlatform::Desktop;

namespace {

constexpr std::uint8_t kStart = 0xA8;
/// The header and the trailing byte.
constexpr size_t kEmptyFrameLength = 8;

/// Offsets in a frame. A touch has both values, a button only the first.
enum Field : size_t { Identifier = 1, Phase = 2, PayloadLength = 5, FirstValue = 8, SecondValue = 12 };
constexpr size_t kShortLength = 2;
constexpr size_t kValueLength = 4;

enum MessageIdentifier : std::uint32_t {
    TouchBegan = 0x0403,
    TouchEnded = 0x0405,
    Button = 0x0409,
    LaunchSmartAccess = 0x0420,
};
constexpr std::uint32_t kSmartAccessButton = 4;
constexpr double kPanelWidth = 800;

const std::vector<std::uint8_t> kScreenOn{0xA8, 0x04, 0x0A, 0x02, 0x00, 0x00, 0x00, 0x00};
const std::vector<std::uint8_t> kVoiceBegin{0xAB, 0x04, 0x0B, 0x02, 0x00, 0x00, 0x03, 0x00, 0x01, 0x01, 0x00};
const std::vector<std::uint8_t> kVoiceEnd{0xAB, 0x04, 0x0B, 0x02, 0x00, 0x00, 0x03, 0x00, 0x02, 0x01, 0x00};

const char* const kCompanionURL = "cl-appmgr://";
/// Asking the desktop whether the companion is there holds up the application, so a unit that asks for it again and
/// again is heard once in this time.
constexpr std::int64_t kSmartAccessPauseMs = 1000;

} // namespace

void ClarionTouch::didOpen() {
    becomeReady();
    write(kScreenOn);
}

void ClarionTouch::sendVoiceBegin() {
    write(kVoiceBegin);
}

void ClarionTouch::sendVoiceEnd() {
    write(kVoiceEnd);
}

HeadUnitLink::Frame ClarionTouch::findFrame(Bytes received) const {
    const size_t start = std::find(received.begin(), received.end(), kStart) - received.begin();
    const Bytes frame = received.subspan(start);
    if (frame.size() < kEmptyFrameLength) {
        return {start};
    }
    const size_t length = kEmptyFrameLength + bigEndian(frame.subspan(PayloadLength, kShortLength));
    return {start, length <= frame.size() ? length : 0};
}

void ClarionTouch::processFrame(Bytes frame) {
    constexpr PhaseCodes kPhases{.began = 3, .moved = 4, .ended = 5};
    const std::uint32_t identifier = bigEndian(frame.subspan(Identifier, kShortLength));
    if (identifier >= TouchBegan && identifier <= TouchEnded && frame.size() >= SecondValue + kValueLength) {
        reportSingleTouch(kPhases.touchPhaseMapping(frame[Phase]), frame.subspan(FirstValue, kValueLength),
                          frame.subspan(SecondValue, kValueLength), kPanelWidth);
    } else if (identifier == LaunchSmartAccess ||
               (identifier == Button && frame.size() >= FirstValue + kValueLength &&
                bigEndian(frame.subspan(FirstValue, kValueLength)) == kSmartAccessButton)) {
        doSmartAccess();
    }
}

void ClarionTouch::doSmartAccess() {
    const std::int64_t nowMs = KTPlatform::Clock::monotonicMs();
    if (m_smartAccessMs && nowMs - *m_smartAccessMs < kSmartAccessPauseMs) {
        return;
    }
    m_smartAccessMs = nowMs;
    if (Desktop::current().canOpenURL(kCompanionURL)) {
        Desktop::current().openURL(kCompanionURL);
    } else if (m_offer.expired()) {
        const std::string storePage = app().getConfig()->getString("Application", "SmartAccessURL", "");
        m_offer = KTUI::Alert::present("", getString("SmartAccessMissing"),
                                       {getString("SmartAccessCancel"), getString("SmartAccessDownload")}, nullptr,
                                       [storePage](int button) {
                                           if (button != 0) {
                                               Desktop::current().openURL(storePage);
                                           }
                                       });
    }
}
