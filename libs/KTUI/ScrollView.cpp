#include "KTUI/ScrollView.h"

#include "KTPlatform/Clock.h"
#include "KTUI/Canvas.h"
#include "KTUI/GestureRecognizer.h"
#include "KTUI/StackView.h"
#include "KTUI/internal/Autoresizer.h"

namespace KTUI {

namespace {

constexpr double kStepSeconds = 0.016;
constexpr double kScrollSeconds = 0.3;
constexpr double kLongestGlideSeconds = 1;
/// A glide eases out as a cubic, so it starts at this many times its mean speed.
constexpr float kGlideStartFactor = 3;
/// In points a second.
constexpr float kSlowestFling = 60;
constexpr float kPageTurningSpeed = 250;
/// How much of a finger's movement the content follows beyond its end.
constexpr float kOverscrollShare = 0.5F;
/// Content that is larger by less than this does not scroll.
constexpr float kLeastOverflow = 0.5F;

constexpr double kIndicatorSeconds = 0.8;
constexpr float kIndicatorThickness = 3;
constexpr float kIndicatorMargin = 2;
constexpr float kShortestIndicator = 24;
constexpr Color kIndicatorColor = Color::gray(0.6F, 0.8F);

float pageNear(float offset, float startOffset, float velocity, float pageLength) {
    if (pageLength <= 0) {
        return offset;
    }
    const float position = offset / pageLength;
    float page = std::round(position);
    if (std::abs(velocity) > kPageTurningSpeed) {
        page = velocity > 0 ? std::ceil(position) : std::floor(position);
    }
    const float startPage = std::round(startOffset / pageLength);
    return std::clamp(page, startPage - 1, startPage + 1) * pageLength;
}

Interval indicatorSpan(float offset, float visible, float least, float most) {
    const float track = visible - 2 * kIndicatorMargin;
    const float length = std::max(kShortestIndicator, track * visible / (visible + most - least));
    return {offset + kIndicatorMargin + (track - length) * std::clamp((offset - least) / (most - least), 0.0F, 1.0F),
            length};
}

} // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame), m_pan(std::make_shared<PanGestureRecognizer>()) {
    setClipsToBounds(true);
    m_pan->shouldBegin = [this](Point movement) {
        const bool sideways = std::abs(movement.x) > std::abs(movement.y);
        return m_scrollEnabled && (sideways ? scrollsHorizontally() : scrollsVertically());
    };
    m_pan->onAction = [this] { panDidChange(); };
    addGestureRecognizer(m_pan);
}

void ScrollView::setContentSize(Size size) {
    if (std::exchange(m_contentSize, size) != size) {
        keepOffsetInRange();
    }
}

void ScrollView::setContentInsets(const Insets& insets) {
    if (std::exchange(m_contentInsets, insets) != insets) {
        keepOffsetInRange();
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (isDragging()) {
        m_dragStartOffset = m_dragStartOffset + offset - contentOffset();
        moveTo(offset);
    } else if (animated && window()) {
        glide(Motion::Animating, offset, kScrollSeconds);
    } else {
        stopMoving();
        moveTo(offset);
    }
}

Point ScrollView::clampedOffset(Point offset) const {
    const Insets& insets = m_contentInsets;
    return {std::max(-insets.left, std::min(offset.x, m_contentSize.width + insets.right - width())),
            std::max(-insets.top, std::min(offset.y, m_contentSize.height + insets.bottom - height()))};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Point offset = contentOffset();
    const Point target = clampedOffset({std::min(rect.x, std::max(offset.x, rect.right() - width())),
                                        std::min(rect.y, std::max(offset.y, rect.bottom() - height()))});
    if (target != offset) {
        setContentOffset(target, animated);
    }
}

void ScrollView::flashScrollIndicators() {
    if (m_showsIndicators) {
        m_indicatorTimer.once(kIndicatorSeconds, [this] { setNeedsDisplay(); });
        setNeedsDisplay();
    }
}

bool ScrollView::scrollsHorizontally() const {
    return m_contentSize.width + m_contentInsets.left + m_contentInsets.right > width() + kLeastOverflow;
}

bool ScrollView::scrollsVertically() const {
    return m_contentSize.height + m_contentInsets.top + m_contentInsets.bottom > height() + kLeastOverflow ||
           (m_bounces && m_alwaysBouncesVertically);
}

Point ScrollView::alongScrollingAxes(Point vector) const {
    return {scrollsHorizontally() ? vector.x : 0, scrollsVertically() ? vector.y : 0};
}

void ScrollView::panDidChange() {
    if (!m_pan->isActive()) {
        endDrag(alongScrollingAxes(m_pan->velocity() * -1));
        return;
    }
    if (!isDragging()) {
        beginDrag();
    }
    const Point wanted = m_dragStartOffset - alongScrollingAxes(m_pan->translation());
    const Point inside = clampedOffset(wanted);
    flashScrollIndicators();
    moveTo(inside + (wanted - inside) * (m_bounces ? kOverscrollShare : 0));
}

void ScrollView::beginDrag() {
    m_glideTimer.stop();
    m_motion = Motion::Dragging;
    m_dragStartOffset = contentOffset();
    notify(onWillBeginDragging);
}

void ScrollView::endDrag(Point velocity) {
    const bool flung = velocity.length() >= kSlowestFling;
    const bool decelerates = m_pagingEnabled || flung || clampedOffset(contentOffset()) != contentOffset();
    m_motion = Motion::Held;
    notify(onDidEndDragging, decelerates);
    if (m_motion != Motion::Held) {
        return;
    }
    m_motion = Motion::None;
    if (!decelerates) {
        return;
    }
    const float reach = flung ? kLongestGlideSeconds / kGlideStartFactor : 0;
    const Point target = m_pagingEnabled ? restingPage(velocity) : clampedOffset(contentOffset() + velocity * reach);
    double seconds = kScrollSeconds;
    if (flung && !m_pagingEnabled) {
        seconds = std::clamp<double>(kGlideStartFactor * (target - contentOffset()).length() / velocity.length(),
                                     kScrollSeconds, kLongestGlideSeconds);
    }
    glide(Motion::Decelerating, target, seconds);
    notify(onWillBeginDecelerating);
}

Point ScrollView::restingPage(Point velocity) const {
    const Point offset = contentOffset();
    return clampedOffset({pageNear(offset.x, m_dragStartOffset.x, velocity.x, width()),
                          pageNear(offset.y, m_dragStartOffset.y, velocity.y, height())});
}

void ScrollView::glide(Motion motion, Point target, double seconds) {
    m_motion = motion;
    m_glideTimer.repeat(kStepSeconds,
                        [this, from = contentOffset(), target, seconds, startMs = KTPlatform::Clock::monotonicMs()] {
                            const std::chrono::duration<double> elapsed =
                                std::chrono::milliseconds(KTPlatform::Clock::monotonicMs() - startMs);
                            const auto left = static_cast<float>(std::max(0.0, 1 - elapsed.count() / seconds));
                            if (isDecelerating()) {
                                flashScrollIndicators();
                            }
                            if (left == 0) {
                                m_glideTimer.stop();
                            }
                            moveTo(target + (from - target) * (left * left * left));
                            if (left == 0 && !m_glideTimer.isRunning()) {
                                finishGlide();
                            }
                        });
}

void ScrollView::finishGlide() {
    const Motion motion = std::exchange(m_motion, Motion::None);
    if (motion == Motion::Decelerating) {
        keepOffsetInRange();
        notify(onDidEndDecelerating);
    } else if (motion == Motion::Animating) {
        notify(onDidEndScrollingAnimation);
    }
}

void ScrollView::stopMoving() {
    m_glideTimer.stop();
    m_motion = Motion::None;
}

void ScrollView::moveTo(Point offset) {
    setBounds({offset, size()});
}

void ScrollView::keepOffsetInRange() {
    if (!isMoving()) {
        moveTo(clampedOffset(contentOffset()));
    }
}

void ScrollView::boundsDidChange(const Rect& oldBounds) {
    if (oldBounds.origin() != contentOffset()) {
        notify(onScroll);
    } else {
        keepOffsetInRange();
    }
}

void ScrollView::subviewsDidChange() {
    setNeedsLayout();
    if (soleStack()) {
        contentSizeDidChange();
    }
}

StackView* ScrollView::soleStack() const {
    return subviews().size() == 1 ? dynamic_cast<StackView*>(subviews().front().get()) : nullptr;
}

Size ScrollView::sizeThatFits(Size limit) const {
    return soleStack() ? soleStack()->sizeThatFits({limit.width, kUnlimited}) : size();
}

void ScrollView::layoutSubviews() {
    StackView* stack = soleStack();
    if (!stack) {
        return;
    }
    // Content that fits is given all the room, so that the stack's growing subviews have something to share.
    Size content = size();
    if (stack->axis() == Axis::Vertical) {
        content.height = std::max(height(), stack->sizeThatFits({width(), kUnlimited}).height);
    } else {
        content.width = std::max(width(), stack->sizeThatFits({kUnlimited, height()}).width);
    }
    stack->setFrame({{}, content});
    setContentSize(content);
}

View* ScrollView::hitTest(Point point) {
    View* hit = View::hitTest(point);
    return hit && isDecelerating() ? this : hit;
}

void ScrollView::touchesBegan(const TouchEvent& event) {
    if (isDecelerating()) {
        m_glideTimer.stop();
        m_motion = Motion::Held;
    } else {
        View::touchesBegan(event);
    }
}

void ScrollView::touchesEnded(const TouchEvent& event) {
    releaseHold();
    View::touchesEnded(event);
}

void ScrollView::touchesCancelled(const TouchEvent& event) {
    releaseHold();
    View::touchesCancelled(event);
}

void ScrollView::releaseHold() {
    if (m_motion == Motion::Held) {
        glide(Motion::Decelerating, m_pagingEnabled ? restingPage({}) : clampedOffset(contentOffset()), kScrollSeconds);
    }
}

bool ScrollView::scrollByWheel(Point delta) {
    // Most wheels turn only one way, which then serves a view that scrolls only sideways.
    const Point step = alongScrollingAxes(scrollsVertically() ? delta : Point(delta.x + delta.y, 0));
    if (!m_scrollEnabled || step == Point()) {
        return false;
    }
    if (m_pagingEnabled && isMoving()) {
        return true;
    }
    beginDrag();
    flashScrollIndicators();
    moveTo(clampedOffset(contentOffset() + step));
    endDrag(m_pagingEnabled ? step * (2 * kPageTurningSpeed / step.length()) : Point());
    return true;
}

void ScrollView::drawOverSubviews(Canvas& canvas, const Rect& bounds) {
    if (!m_indicatorTimer.isRunning()) {
        return;
    }
    constexpr float kEdge = kIndicatorMargin + kIndicatorThickness;
    const Point least = clampedOffset({-kUnlimited, -kUnlimited});
    const Point most = clampedOffset({kUnlimited, kUnlimited});
    if (most.y > least.y + kLeastOverflow) {
        const Interval bar = indicatorSpan(bounds.y, bounds.height, least.y, most.y);
        canvas.fillRect({bounds.right() - kEdge, bar.start, kIndicatorThickness, bar.length}, kIndicatorColor, kEdge);
    }
    if (most.x > least.x + kLeastOverflow) {
        const Interval bar = indicatorSpan(bounds.x, bounds.width, least.x, most.x);
        canvas.fillRect({bar.start, bounds.bottom() - kEdge, bar.length, kIndicatorThickness}, kIndicatorColor, kEdge);
    }
}

} // namespace KTUI
