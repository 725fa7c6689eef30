#pragma once

#include "KTUI/Callback.h"
#include "KTUI/Input.h"

namespace KTUI {

/// Watches the touches of its view and of the views below that one. When it begins, or ends without having begun,
/// those touches are its alone: the touched view and the other recognisers are cancelled.
class GestureRecognizer {
public:
    enum class State { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };

    virtual ~GestureRecognizer() = default;

    /// Called for each setState() of Began, Changed, Ended or Cancelled.
    Callback<void()> onAction;

    State state() const { return m_state; }
    bool isActive() const { return m_state == State::Began || m_state == State::Changed; }
    View* view() const { return m_view; }

    virtual void touchesBegan(const TouchEvent& /*event*/) {}
    virtual void touchesMoved(const TouchEvent& /*event*/) {}
    virtual void touchesEnded(const TouchEvent& /*event*/) {}
    virtual void touchesCancelled(const TouchEvent& /*event*/) {}

protected:
    /// After Ended, Cancelled or Failed, reset() runs, the state is Possible again, and the recogniser sees no more of
    /// the touches in progress.
    void setState(State state);
    virtual void reset() {}

private:
    friend class TouchDispatcher;
    friend class View;

    State m_state = State::Possible;
    View* m_view = nullptr;
    unsigned m_resetCount = 0;
    unsigned m_actionCount = 0;
};

/// Ends when one finger has tapped `tapCount` times.
class TapGestureRecognizer : public GestureRecognizer {
public:
    explicit TapGestureRecognizer(int tapCount = 1) : m_tapCount(tapCount) {}
    void touchesEnded(const TouchEvent& event) override;

private:
    int m_tapCount;
};

/// Follows a drag of one finger.
class PanGestureRecognizer : public GestureRecognizer {
public:
    /// Asked once, with the first movement beyond a tap; unset means yes.
    Callback<bool(Point movement)> shouldBegin;

    /// Since the finger came down, in the window's coordinates.
    Point translation() const { return m_translation; }
    /// In points a second; zero for a finger that rested before it lifted.
    Point velocity() const { return m_velocity; }

    void touchesBegan(const TouchEvent& event) override;
    void touchesMoved(const TouchEvent& event) override;
    void touchesEnded(const TouchEvent& event) override;
    void touchesCancelled(const TouchEvent& event) override;

protected:
    void reset() override;

private:
    const Touch* followed(const TouchEvent& event) const;
    void track(const Touch& touch);

    std::vector<Touch> m_recent;
    Point m_start;
    Point m_translation;
    Point m_velocity;
};

} // namespace KTUI
