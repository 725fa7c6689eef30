#include "app/headunit/ExternalTouchManager.h"

#include "KTPlatform/Clock.h"
#include "KTUI/Control.h"
#include "KTUI/TableView.h"
#include "app/headunit/ETGestureRecognizer.h"

#include <algorithm>

using namespace KTUI;

namespace {

constexpr float kTapSide = 40;
constexpr int kLongestTapMs = 500;

bool isOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

bool touchInTapRect(Point first, Point point) {
    return Rect{first.x - kTapSide / 2, first.y - kTapSide / 2, kTapSide, kTapSide}.contains(point);
}

void tell(ExternalTouchReceiver* receiver, TouchPhase phase, const ExternalTouchReceiver::Touches& touches) {
    using Receiver = ExternalTouchReceiver;
    send(receiver,
         phase == TouchPhase::Began   ? &Receiver::externalTouchesBegan
         : phase == TouchPhase::Moved ? &Receiver::externalTouchesMoved
         : phase == TouchPhase::Ended ? &Receiver::externalTouchesEnded
                                      : &Receiver::externalTouchesCancelled,
         touches);
}

void emulateControl(Control& control, TouchPhase phase, bool isInside) {
    const bool wasInside = control.isHighlighted();
    if (!control.isEnabled()) {
        control.setHighlighted(false);
    } else if (phase == TouchPhase::Began) {
        control.setHighlighted(true);
        control.sendActions(TouchDown);
    } else if (phase == TouchPhase::Moved) {
        control.setHighlighted(isInside);
        control.sendActions(isInside ? (wasInside ? TouchDragInside : TouchDragEnter)
                                     : (wasInside ? TouchDragExit : TouchDragOutside));
    } else {
        control.sendActions(phase == TouchPhase::Cancelled ? TouchCancel : wasInside ? TouchUpInside : TouchUpOutside);
        control.setHighlighted(false);
    }
}

/// Unlike with a finger, a table that has no answer to "should" refuses.
void select(TableView& table, int row) {
    if (const int selected = table.selectedRow();
        selected != TableView::kNoRow && selected != row && table.shouldDeselectRow(selected)) {
        table.deselectRow(selected);
        table.onDeselectRow(selected);
    }
    if (table.selectedRow() == TableView::kNoRow && table.shouldSelectRow(row)) {
        table.selectRow(row);
        table.onSelectRow(row);
    }
}

void emulateCell(TableCell& cell, TouchPhase phase, bool hasLeftTapRect) {
    const bool wasHighlighted = cell.isHighlighted();
    cell.setHighlighted(phase == TouchPhase::Began || (wasHighlighted && !isOver(phase) && !hasLeftTapRect));
    TableView* table = cell.enclosing<TableView>();
    if (phase == TouchPhase::Ended && wasHighlighted && table && table->rowOf(&cell) != TableView::kNoRow) {
        select(*table->shared<TableView>(), table->rowOf(&cell));
    }
}

} // namespace

std::vector<ExternalTouchManager::Record>::iterator ExternalTouchManager::find(int id) {
    return std::find_if(m_currentTouches.begin(), m_currentTouches.end(),
                        [id](const Record& record) { return record.touch.id == id; });
}

void ExternalTouchManager::updateTouchData(const ExternalTouchData& data) {
    if (data.phase == TouchPhase::Began) {
        begin(data);
        return;
    }
    const auto record = find(data.idNum);
    if (record == m_currentTouches.end() || isOver(record->touch.phase)) {
        return;
    }
    Touch& touch = record->touch;
    touch.phase = data.phase;
    touch.previousLocation = std::exchange(touch.location, data.pt);
    record->hasLeftTapRect = record->hasLeftTapRect || !touchInTapRect(record->firstPoint, data.pt);
    const bool isQuick = KTPlatform::Clock::monotonicMs() - touch.timeMs < kLongestTapMs;
    touch.tapCount = !record->hasLeftTapRect && (isQuick || touch.tapCount != 0) ? 1 : 0;

    // A copy: what hears of the touch may clear the router.
    updateViewForTouch(Record(*record));
    std::erase_if(m_currentTouches, [](const Record& other) { return isOver(other.touch.phase); });
}

void ExternalTouchManager::begin(const ExternalTouchData& data) {
    if (const auto earlier = find(data.idNum); earlier != m_currentTouches.end()) {
        updateTouchData({TouchPhase::Cancelled, earlier->touch.location, data.idNum});
    }
    const ViewPtr view = findViewForTouch(data.pt);
    Record record{.touch = {.id = data.idNum,
                            .location = data.pt,
                            .previousLocation = data.pt,
                            .timeMs = KTPlatform::Clock::monotonicMs()},
                  .firstPoint = data.pt,
                  .isFirstTouchForView = view && getAllTouchesForView(*view).empty()};
    if (view && (record.isFirstTouchForView || view->isMultipleTouchEnabled())) {
        record.view = view;
    }
    m_currentTouches.push_back(record);
    updateViewForTouch(record);
}

void ExternalTouchManager::clear() {
    for (const Record& record : std::vector(m_currentTouches)) {
        updateTouchData({TouchPhase::Cancelled, record.touch.location, record.touch.id});
    }
    m_currentTouches.clear();
}

void ExternalTouchManager::updateViewForTouch(const Record& record) const {
    const ViewPtr view = record.view.lock();
    if (!view) {
        return;
    }
    const TouchPhase phase = record.touch.phase;
    const ExternalTouchReceiver::Touches touches = getAllTouchesForView(*view);
    tell(dynamic_cast<ExternalTouchReceiver*>(view.get()), phase, touches);

    if (record.isFirstTouchForView) {
        if (auto* control = dynamic_cast<Control*>(view.get())) {
            emulateControl(*control, phase, findViewForTouch(record.touch.location) == view);
        } else if (auto* cell = view->enclosing<TableCell>()) {
            emulateCell(*cell->shared<TableCell>(), phase, record.hasLeftTapRect);
        }
    }

    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    for (const View* holder = view.get(); holder; holder = holder->superview()) {
        recognizers.insert(recognizers.end(), holder->gestureRecognizers().begin(), holder->gestureRecognizers().end());
    }
    for (const auto& recognizer : recognizers) {
        tell(dynamic_cast<ETGestureRecognizer*>(recognizer.get()), phase, touches);
    }
}

ViewPtr ExternalTouchManager::findViewForTouch(Point point) const {
    View* view = send(m_window, &Window::hitTest, point);
    return view ? view->shared<View>() : nullptr;
}

ExternalTouchReceiver::Touches ExternalTouchManager::getAllTouchesForView(View& view) const {
    ExternalTouchReceiver::Touches touches;
    for (const Record& record : m_currentTouches) {
        if (record.view.lock().get() == &view) {
            touches.emplace_back(record.touch).view = &view;
        }
    }
    return touches;
}
