#include "app/tablet/find/WheelView.h"

#include "KTUI/Canvas.h"

#include <numbers>

using namespace KTUI;

namespace {

constexpr float kFullTurn = 2 * std::numbers::pi_v<float>;
constexpr float kUpwards = -kFullTurn / 4;
/// Of the wheel's radius.
constexpr float kHubShare = 0.42F;
/// How far out on a piece its picture and title lie; past the middle, where it is wider.
constexpr float kContentShare = 0.56F;
constexpr float kHubGap = 10;
constexpr float kSegmentGap = 4;
constexpr float kPressedLightening = 0.15F;

Point polar(float radius, float angle) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

/// Each end is pulled in by the same distance at every radius, so the gaps between neighbours have parallel sides.
Path segmentOutline(Point hub, const WheelButton::Shape& shape) {
    const auto halfSweep = [&](float radius) { return (shape.sweep - kSegmentGap / radius) / 2; };
    const float outer = halfSweep(shape.outerRadius);
    const float inner = halfSweep(shape.innerRadius);
    Path outline;
    outline.arc(hub, shape.outerRadius, shape.middleAngle - outer, shape.middleAngle + outer);
    outline.arc(hub, shape.innerRadius, shape.middleAngle + inner, shape.middleAngle - inner);
    return outline.close();
}

} // namespace

void WheelButton::place(Point hub, const Shape& shape) {
    m_shape = shape;
    const float contentRadius = isDisc() ? 0 : std::lerp(shape.innerRadius, shape.outerRadius, kContentShare);
    const Point middle = polar(contentRadius, shape.middleAngle);
    const auto toCorner = [&](float radius) {
        return (polar(radius, shape.middleAngle + shape.sweep / 2) - middle).length();
    };
    const float side = 2 * std::ceil(std::max(toCorner(shape.innerRadius), toCorner(shape.outerRadius)) + 1);
    const Point center(std::round(hub.x + middle.x), std::round(hub.y + middle.y));
    setFrame(Rect::around(center, {side, side}));
    m_hub = hub - frame().origin();
    setNeedsDisplay();
}

bool WheelButton::pointInside(Point point) const {
    const Point offset = point - m_hub;
    const float turn = std::remainder(std::atan2(offset.y, offset.x) - m_shape.middleAngle, kFullTurn);
    return offset.length() >= m_shape.innerRadius && offset.length() <= m_shape.outerRadius &&
           std::abs(turn) <= m_shape.sweep / 2;
}

Path WheelButton::outline() const {
    if (isDisc()) {
        Path disc;
        disc.arc(m_hub, m_shape.outerRadius, 0, kFullTurn);
        return disc.close();
    }
    return segmentOutline(m_hub, m_shape);
}

void WheelButton::draw(Canvas& canvas, const Rect& /*bounds*/) {
    const Color resting = isDisc() ? Theme::kPrimary : Theme::kSurface;
    const Color fill = isHighlighted() ? resting.mixed(Color::white(), kPressedLightening) : resting;
    if (isDisc()) {
        const float diameter = 2 * m_shape.outerRadius;
        canvas.fillEllipse(Rect::around(m_hub, {diameter, diameter}), fill);
    } else {
        canvas.fillPath(outline(), fill);
    }
}

void WheelButton::drawOverSubviews(Canvas& canvas, const Rect& /*bounds*/) {
    if (isKeyboardFocused()) {
        canvas.strokePath(outline(), {Theme::kText, Theme::kFocusRingWidth, LineCap::Round, LineJoin::Round});
    }
}

void WheelView::layoutSubviews() {
    const float radius = std::min(width(), height()) / 2;
    const float hubRadius = std::round(radius * kHubShare);
    WheelButton::Shape shape{0, hubRadius, kUpwards, kFullTurn};
    for (size_t index = 0; index < subviews().size(); ++index) {
        if (index > 0) {
            const float sweep = kFullTurn / static_cast<float>(subviews().size() - 1);
            shape = {hubRadius + kHubGap, radius, kUpwards + sweep * static_cast<float>(index - 1), sweep};
        }
        send(subviews()[index]->shared<WheelButton>(), &WheelButton::place, bounds().center(), shape);
    }
}
