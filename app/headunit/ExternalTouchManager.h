#pragma once

#include "KTUI/ExternalTouchReceiver.h"
#include "KTUI/Window.h"

#include <memory>
#include <vector>

/// A change of one finger on a head unit, in the points of the external window.
struct ExternalTouchData {
    KTUI::TouchPhase phase;
    KTUI::Point pt;
    int idNum;
};

/// Delivers a head unit's touches to the views of the external window: to those that are an ExternalTouchReceiver, to
/// controls and table rows as a finger would, and to recognisers that are an ETGestureRecognizer. It holds neither the
/// window nor a view, and delivers nothing once they have gone. Main thread only.
class ExternalTouchManager {
public:
    std::shared_ptr<KTUI::Window> window() const { return m_window.lock(); }
    void setWindow(const std::shared_ptr<KTUI::Window>& window) { m_window = window; }

    /// A change of a touch that has not begun is dropped.
    void updateTouchData(const ExternalTouchData& data);
    /// Cancels every touch in progress.
    void clear();

private:
    struct Record {
        KTUI::Touch touch;
        std::weak_ptr<KTUI::View> view;
        KTUI::Point firstPoint;
        bool isFirstTouchForView = false;
        bool hasLeftTapRect = false;
    };

    std::vector<Record>::iterator find(int id);
    void begin(const ExternalTouchData& data);
    void updateViewForTouch(const Record& record) const;
    KTUI::ViewPtr findViewForTouch(KTUI::Point point) const;
    KTUI::ExternalTouchReceiver::Touches getAllTouchesForView(KTUI::View& view) const;

    std::weak_ptr<KTUI::Window> m_window;
    /// Oldest first.
    std::vector<Record> m_currentTouches;
};
