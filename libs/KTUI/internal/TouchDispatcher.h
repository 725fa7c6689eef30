#pragma once

#include "KTUI/GestureRecognizer.h"
#include "KTUI/Timer.h"
#include "KTUI/View.h"

namespace KTUI {

/// Follows the fingers on one window and delivers their changes to gesture recognisers and views.
class TouchDispatcher {
public:
    explicit TouchDispatcher(View& root) : m_root(root) {}

    void send(int id, TouchPhase phase, Point point);
    void cancelAll();
    /// Scrolls what lies under the point, or else pinches it with two fingers that lift when the wheel rests.
    void turnWheel(Point point, Point delta);

private:
    struct Watcher {
        std::shared_ptr<GestureRecognizer> recognizer;
        unsigned resetCount;

        bool isWatching() const { return recognizer->m_resetCount == resetCount; }
    };

    struct Finger {
        Touch touch;
        Point start;
        ViewPtr view;
        std::vector<Watcher> watchers;
        bool isClaimed = false;
    };
    using FingerPtr = std::shared_ptr<Finger>;

    FingerPtr findFinger(int id) const;
    FingerPtr begin(int id, Point point);
    int countTaps(const Touch& touch) const;
    TouchEvent eventFor(const Finger& finger) const;
    void deliver(Finger& finger);
    void claim(Finger& finger, const Watcher& winner);
    void pinch(View& view, Point point, float delta);
    void sendPinch(TouchPhase phase);
    void endPinch();

    View& m_root;
    std::vector<FingerPtr> m_fingers;
    Touch m_lastTap;
    ViewPtr m_pinchedView;
    Point m_pinchCenter;
    float m_pinchRadius = 0;
    std::vector<Touch> m_pinchTouches;
    Timer m_pinchTimer;
};

} // namespace KTUI
