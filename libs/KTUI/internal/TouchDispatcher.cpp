#include "KTUI/internal/TouchDispatcher.h"

#include "KTPlatform/Clock.h"
#include "KTUI/TableView.h"

namespace KTUI {

namespace {

/// A finger that moves further than this is no longer tapping.
constexpr float kTapSlop = 10;
constexpr float kRepeatTapDistance = 30;
constexpr int64_t kRepeatTapMs = 300;

constexpr float kPinchStartRadius = 50;
constexpr float kWheelPointsPerDoubling = 120;
constexpr double kPinchRestSeconds = 0.25;

template <typename Receiver>
void call(Receiver& receiver, const TouchEvent& event) {
    switch (event.first().phase) {
    case TouchPhase::Began:
        receiver.touchesBegan(event);
        break;
    case TouchPhase::Moved:
        receiver.touchesMoved(event);
        break;
    case TouchPhase::Ended:
        receiver.touchesEnded(event);
        break;
    case TouchPhase::Cancelled:
        receiver.touchesCancelled(event);
        break;
    case TouchPhase::Stationary:
        break;
    }
}

} // namespace

void TouchDispatcher::send(int id, TouchPhase phase, Point point) {
    const FingerPtr finger = phase == TouchPhase::Began ? begin(id, point) : findFinger(id);
    if (!finger) {
        return;
    }
    Touch& touch = finger->touch;
    touch.phase = finger->view->isDescendantOf(&m_root) ? phase : TouchPhase::Cancelled;
    touch.previousLocation = std::exchange(touch.location, point);
    touch.timeMs = KTPlatform::Clock::monotonicMs();
    if (phase == TouchPhase::Began) {
        touch.tapCount = countTaps(touch);
    } else if (touch.phase == TouchPhase::Cancelled || (point - finger->start).length() > kTapSlop) {
        touch.tapCount = 0;
    }
    const bool isOver = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
    deliver(*finger);
    if (isOver) {
        m_lastTap = touch;
        releaseLater(finger->view);
        std::erase(m_fingers, finger);
    }
}

void TouchDispatcher::cancelAll() {
    endPinch();
    for (const FingerPtr& finger : std::vector(m_fingers)) {
        send(finger->touch.id, TouchPhase::Cancelled, finger->touch.location);
    }
}

TouchDispatcher::FingerPtr TouchDispatcher::findFinger(int id) const {
    const auto found = std::find_if(m_fingers.begin(), m_fingers.end(),
                                    [id](const FingerPtr& finger) { return finger->touch.id == id; });
    return found != m_fingers.end() ? *found : nullptr;
}

TouchDispatcher::FingerPtr TouchDispatcher::begin(int id, Point point) {
    endPinch();
    // The pointer has taken over from the keys, wherever it lands.
    TableView::dropKeyMark();
    send(id, TouchPhase::Cancelled, point);
    View* hit = m_root.hitTest(point);
    const auto isOnHit = [hit](const FingerPtr& finger) { return finger->view.get() == hit; };
    if (!hit || (!hit->isMultipleTouchEnabled() && std::any_of(m_fingers.begin(), m_fingers.end(), isOnHit))) {
        return nullptr;
    }
    const auto finger = std::make_shared<Finger>();
    finger->touch.id = id;
    finger->touch.location = point;
    finger->touch.view = hit;
    finger->start = point;
    finger->view = hit->shared<View>();
    if (!finger->view) {
        return nullptr;
    }
    for (View* view = hit; view; view = view->keepsTouches() ? nullptr : view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            finger->watchers.push_back({recognizer, recognizer->m_resetCount});
        }
    }
    m_fingers.push_back(finger);
    return finger;
}

int TouchDispatcher::countTaps(const Touch& touch) const {
    const bool repeats = touch.timeMs - m_lastTap.timeMs < kRepeatTapMs &&
                         (touch.location - m_lastTap.location).length() < kRepeatTapDistance;
    return repeats ? m_lastTap.tapCount + 1 : 1;
}

TouchEvent TouchDispatcher::eventFor(const Finger& finger) const {
    TouchEvent event{{finger.touch}, {}};
    for (const FingerPtr& other : m_fingers) {
        if (other->view == finger.view) {
            event.allTouches.push_back(other->touch);
            event.allTouches.back().phase = other.get() == &finger ? finger.touch.phase : TouchPhase::Stationary;
        }
    }
    return event;
}

void TouchDispatcher::deliver(Finger& finger) {
    const TouchEvent event = eventFor(finger);
    for (const Watcher& watcher : std::vector(finger.watchers)) {
        if (!watcher.isWatching() || !watcher.recognizer->view()) {
            continue;
        }
        const unsigned actionCount = watcher.recognizer->m_actionCount;
        call(*watcher.recognizer, event);
        if (!finger.isClaimed && watcher.recognizer->m_actionCount != actionCount) {
            claim(finger, watcher);
            return;
        }
    }
    if (!finger.isClaimed) {
        call(*finger.view, event);
    }
}

void TouchDispatcher::claim(Finger& finger, const Watcher& winner) {
    TouchEvent cancellation = eventFor(finger);
    cancellation.touches.front().phase = TouchPhase::Cancelled;
    cancellation.touches.front().tapCount = 0;
    finger.isClaimed = true;
    for (const Watcher& watcher : std::exchange(finger.watchers, {winner})) {
        if (watcher.recognizer != winner.recognizer && watcher.isWatching()) {
            call(*watcher.recognizer, cancellation);
        }
    }
    call(*finger.view, cancellation);
}

void TouchDispatcher::turnWheel(Point point, Point delta) {
    if (!m_fingers.empty()) {
        return;
    }
    for (View* view = m_root.hitTest(point); view; view = view->superview()) {
        if (view->scrollByWheel(delta)) {
            return;
        }
        if (view->isMultipleTouchEnabled()) {
            pinch(*view, point, delta.y);
            return;
        }
    }
}

void TouchDispatcher::pinch(View& view, Point point, float delta) {
    if (m_pinchedView.get() != &view) {
        endPinch();
        m_pinchedView = view.shared<View>();
        m_pinchCenter = point;
        m_pinchRadius = kPinchStartRadius;
        sendPinch(TouchPhase::Began);
    }
    m_pinchRadius *= std::exp2(-delta / kWheelPointsPerDoubling);
    sendPinch(TouchPhase::Moved);
    m_pinchTimer.once(kPinchRestSeconds, [this] { endPinch(); });
}

void TouchDispatcher::sendPinch(TouchPhase phase) {
    std::vector<Touch> touches;
    for (const int side : {-1, 1}) {
        const Point location = m_pinchCenter + Point(side, 0) * m_pinchRadius;
        const Point previous = phase == TouchPhase::Began ? location : m_pinchTouches[touches.size()].location;
        touches.push_back({side, phase, location, previous, 0, KTPlatform::Clock::monotonicMs(), m_pinchedView.get()});
    }
    m_pinchTouches = touches;
    if (const ViewPtr view = m_pinchedView) {
        call(*view, {touches, touches});
    }
}

void TouchDispatcher::endPinch() {
    if (m_pinchedView) {
        m_pinchTimer.stop();
        sendPinch(TouchPhase::Ended);
        releaseLater(std::exchange(m_pinchedView, nullptr));
    }
}

} // namespace KTUI
