#include "KTUI/ProgressBar.h"

#include "KTUI/Canvas.h"

namespace KTUI {

namespace {

constexpr float kBarHeight = 6;

} // namespace

void ProgressBar::setProgress(float progress) {
    m_progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0F, 1.0F);
    setNeedsDisplay();
}

void ProgressBar::setColor(Color color) {
    m_color = color;
    setNeedsDisplay();
}

Size ProgressBar::sizeThatFits(Size) const {
    return {width(), kBarHeight};
}

void ProgressBar::draw(Canvas& canvas, const Rect& bounds) {
    Rect bar = Rect::around(bounds.center(), {bounds.width, std::min(bounds.height, kBarHeight)});
    canvas.fillRect(bar, Theme::kControl, bar.height / 2);
    bar.width *= m_progress;
    canvas.fillRect(bar, m_color, bar.height / 2);
}

} // namespace KTUI
