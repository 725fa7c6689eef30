#include "app/headunit/HeadUnitLink.h"

#include "KTCore/event/EventManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/RunLoop.h"
#include "app/headunit/ClarionTouch.h"
#include "app/headunit/JVCTouch.h"
#include "app/headunit/PioneerTouch.h"
#include "app/stores/AppEvents.h"

#include <algorithm>
#include <climits>

using KTPlatform::Accessory;
using KTUI::TouchPhase;

namespace {

/// Above the longest frame that any make can announce.
constexpr size_t kMostBufferedBytes = 66 * 1024;
/// A unit writes each frame at once, and the longest that any make sends, a touch of fewer than 40 bytes, takes a few
/// milliseconds even over a serial adapter at 115,200 baud. A frame that has not ended by then began in noise, or
/// announced more than it sent.
constexpr std::int64_t kLongestFrameMs = 1000;

template <class Link>
void tryMake(const Accessory& accessory, std::shared_ptr<HeadUnitLink>& link) {
    const std::vector<std::string>& protocols = accessory.protocolStrings();
    if (!link && std::count(protocols.begin(), protocols.end(), Link::supportedProtocolString()) != 0) {
        link = std::make_shared<Link>();
    }
}

} // namespace

std::shared_ptr<HeadUnitLink> HeadUnitLink::create(const std::shared_ptr<Accessory>& accessory,
                                                   ExternalTouchManager& router) {
    std::shared_ptr<HeadUnitLink> link;
    tryMake<PioneerTouch>(*accessory, link);
    tryMake<JVCTouch>(*accessory, link);
    tryMake<ClarionTouch>(*accessory, link);
    if (link) {
        link->open(accessory, router);
    }
    return link;
}

void HeadUnitLink::open(std::shared_ptr<Accessory> accessory, ExternalTouchManager& router) {
    m_accessory = std::move(accessory);
    m_router = &router;
    m_router->clear();
    m_accessory->setReceiver(
        [self = weak_from_this()](Bytes arrived) { KTUI::send(self, &HeadUnitLink::readInBuffer, arrived); });
    KTPlatform::RunLoop::post([self = weak_from_this()] {
        if (const auto link = self.lock(); link && link->m_accessory) {
            link->didOpen();
        }
    });
}

void HeadUnitLink::disconnect() {
    m_authComplete = false;
    if (const auto accessory = std::exchange(m_accessory, nullptr)) {
        accessory->setReceiver({});
        m_router->clear();
    }
}

void HeadUnitLink::becomeReady() {
    // A unit that says again that it is ready is announced only once: each announcement is logged with the account.
    if (!std::exchange(m_authComplete, true)) {
        KTCore::EventManager::broadcastEvent(EVENT_EXTERNAL_TOUCH_READY);
    }
}

void HeadUnitLink::write(const Message& bytes) const {
    if (m_accessory) {
        m_accessory->write(bytes);
    }
}

void HeadUnitLink::readInBuffer(Bytes arrived) {
    const std::int64_t nowMs = KTPlatform::Clock::monotonicMs();
    const bool wasEmpty = m_inBuffer.empty();
    bool isFrontStale = !wasEmpty && nowMs - m_waitingSinceMs >= kLongestFrameMs;
    m_inBuffer.insert(m_inBuffer.end(), arrived.begin(), arrived.end());
    Bytes unread = m_inBuffer;
    while (m_accessory) {
        const Frame frame = findFrame(unread);
        unread = unread.subspan(frame.start);
        if (frame.length != 0) {
            processFrame(unread.first(frame.length));
            unread = unread.subspan(frame.length);
        } else if (isFrontStale && unread.data() == m_inBuffer.data() && !unread.empty()) {
            // Only its first byte is given up, so that the frames it swallowed are still found.
            unread = unread.subspan(1);
            isFrontStale = false;
        } else {
            break;
        }
    }
    // A frame that is now at the front waits from now on.
    if (wasEmpty || unread.data() != m_inBuffer.data()) {
        m_waitingSinceMs = nowMs;
    }
    const size_t kept = unread.size() > kMostBufferedBytes ? 0 : unread.size();
    m_inBuffer.erase(m_inBuffer.begin(), m_inBuffer.end() - static_cast<std::ptrdiff_t>(kept));
}

TouchPhase HeadUnitLink::PhaseCodes::touchPhaseMapping(std::uint8_t code) const {
    if (code == began) {
        return TouchPhase::Began;
    }
    if (code == moved) {
        return TouchPhase::Moved;
    }
    return code == ended ? TouchPhase::Ended : TouchPhase::Cancelled;
}

void HeadUnitLink::reportTouch(int id, TouchPhase phase, KTUI::Point point) {
    m_lastPoints[id] = point;
    m_isTouching[id] = phase == TouchPhase::Began || (m_isTouching[id] && phase == TouchPhase::Moved);
    if (m_accessory) {
        m_router->updateTouchData({.phase = phase, .pt = point, .idNum = id});
    }
}

void HeadUnitLink::reportSingleTouch(TouchPhase phase, Bytes x, Bytes y, double panelWidth) {
    const KTUI::Point point{float(double(bigEndian(x)) * kScreenWidth / panelWidth), float(bigEndian(y))};
    reportTouch(0, phase, phase == TouchPhase::Ended ? lastPoint(0) : point);
}

std::uint32_t HeadUnitLink::bigEndian(Bytes bytes) {
    std::uint32_t value = 0;
    for (const std::uint8_t byte : bytes) {
        value = value << CHAR_BIT | byte;
    }
    return value;
}
