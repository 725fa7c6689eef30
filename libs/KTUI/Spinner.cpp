#include "KTUI/Spinner.h"

#include "KTPlatform/Clock.h"
#include "KTUI/Canvas.h"

#include <numbers>

namespace KTUI {

namespace {

constexpr int64_t kTurnMs = 1000;
constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;
constexpr float kArcShare = 0.7F;
constexpr float kLineShare = 0.11F;

} // namespace

Spinner::Spinner(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    View::setHidden(true);
}

void Spinner::setAnimating(bool animating) {
    m_animating = animating;
    if (m_hidesWhenStopped) {
        setHidden(!animating);
    }
    setNeedsDisplay();
}

void Spinner::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    setHidden(hides && !m_animating);
}

void Spinner::setColor(Color color) {
    m_color = color;
    setNeedsDisplay();
}

void Spinner::draw(Canvas& canvas, const Rect& bounds) {
    const float diameter = std::min(bounds.width, bounds.height);
    const float line = diameter * kLineShare;
    const int64_t phaseMs = m_animating ? KTPlatform::Clock::monotonicMs() % kTurnMs : 0;
    const float start = kFullTurn * static_cast<float>(phaseMs) / kTurnMs;
    canvas.strokePath(Path().arc(bounds.center(), diameter / 2 - line, start, start + kFullTurn * kArcShare),
                      {m_color, line, LineCap::Round, LineJoin::Round});
    if (m_animating) {
        // Each picture asks for the next, so a spinner that nobody sees costs nothing.
        setNeedsDisplay();
    }
}

} // namespace KTUI
