#include "app/screens/map/ProgressMeterView.h"

#include "KTNav/NavEvents.h"
#include "KTUI/Canvas.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"

#include <algorithm>

ProgressMeterView::ProgressMeterView(const KTUI::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    subscribe({KTNav::EVENT_UNIT_SYSTEM_CHANGED, EVENT_MANEUVER_PROGRESS_CHANGED});
    update();
}

void ProgressMeterView::onEvent(int, long, long) {
    update();
}

void ProgressMeterView::update() {
    m_progress = std::clamp(KTUI::send(app().guidanceLayer(), &GuidanceLayer::progressToManeuver), 0.0F, 1.0F);
    View::setHidden(m_progress == 0);
    View::setNeedsDisplay();
}

void ProgressMeterView::draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) {
    const float radius = std::min(bounds.width, bounds.height) / 2;
    const float unfilled = 1 - m_progress;
    const KTUI::Insets rest = bounds.height > bounds.width ? KTUI::Insets(bounds.height * unfilled, 0, 0, 0)
                                                           : KTUI::Insets(0, 0, 0, bounds.width * unfilled);
    canvas.fillRect(bounds, KTUI::Theme::kControl, radius);
    canvas.fillRect(bounds.inset(rest), KTUI::Theme::kWarning, radius);
}
