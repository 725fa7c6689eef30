#include "KTUI/GestureRecognizer.h"

#include "KTUI/View.h"

namespace KTUI {

void GestureRecognizer::setState(State state) {
    m_state = state;
    if (state != State::Possible && state != State::Failed) {
        ++m_actionCount;
        if (m_view) {
            m_view->notify(onAction);
        } else {
            onAction();
        }
    }
    if (m_state != State::Possible && !isActive()) {
        ++m_resetCount;
        reset();
        m_state = State::Possible;
    }
}

void TapGestureRecognizer::touchesEnded(const TouchEvent& event) {
    setState(event.allTouches.size() == 1 && event.first().tapCount == m_tapCount ? State::Ended : State::Failed);
}

void PanGestureRecognizer::touchesBegan(const TouchEvent& event) {
    if (m_recent.empty()) {
        m_start = event.first().location;
        m_recent.push_back(event.first());
    }
}

void PanGestureRecognizer::touchesMoved(const TouchEvent& event) {
    const Touch* touch = followed(event);
    if (!touch) {
        return;
    }
    track(*touch);
    if (isActive()) {
        setState(State::Changed);
    } else if (touch->tapCount == 0) {
        setState(!shouldBegin || shouldBegin(m_translation) ? State::Began : State::Failed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchEvent& event) {
    if (const Touch* touch = followed(event)) {
        track(*touch);
        setState(isActive() ? State::Ended : State::Failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const TouchEvent& event) {
    if (followed(event)) {
        m_velocity = {};
        setState(isActive() ? State::Cancelled : State::Failed);
    }
}

void PanGestureRecognizer::reset() {
    m_recent.clear();
}

const Touch* PanGestureRecognizer::followed(const TouchEvent& event) const {
    const auto isFollowed = [this](const Touch& touch) { return !m_recent.empty() && touch.id == m_recent.back().id; };
    const auto found = std::find_if(event.touches.begin(), event.touches.end(), isFollowed);
    return found != event.touches.end() ? &*found : nullptr;
}

void PanGestureRecognizer::track(const Touch& touch) {
    constexpr int64_t kVelocityWindowMs = 100;
    m_recent.push_back(touch);
    std::erase_if(m_recent, [&](const Touch& old) { return touch.timeMs - old.timeMs > kVelocityWindowMs; });
    m_translation = touch.location - m_start;
    const std::chrono::duration<float> span = std::chrono::milliseconds(touch.timeMs - m_recent.front().timeMs);
    m_velocity = span.count() > 0 ? (touch.location - m_recent.front().location) * (1 / span.count()) : Point();
}

} // namespace KTUI
