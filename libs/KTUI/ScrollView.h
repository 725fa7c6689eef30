#pragma once

#include "KTUI/Timer.h"
#include "KTUI/View.h"

namespace KTUI {

class PanGestureRecognizer;
class StackView;

/// Shows part of a larger content, moved by dragging, with momentum, or by the wheel. Subviews get their touches at
/// once, and lose them when the finger starts to scroll.
class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = {});

    /// Every change of the offset, from code too.
    Callback<void()> onScroll;
    /// A turn of the wheel counts as a drag.
    Callback<void()> onWillBeginDragging;
    Callback<void(bool willDecelerate)> onDidEndDragging;
    Callback<void()> onWillBeginDecelerating;
    Callback<void()> onDidEndDecelerating;
    /// The end of an animated setContentOffset().
    Callback<void()> onDidEndScrollingAnimation;
    /// What Tab brings into sight with a stop that lies at `shown` in the content, such as the rounded edges of the
    /// card around a row; unset, or when that does not fit, `shown` alone.
    Callback<Rect(const Rect& shown)> shownWithStop;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin(); }
    /// Ends any momentum. The offset may lie outside the content.
    void setContentOffset(Point offset, bool animated = false);
    /// The nearest offset that shows nothing outside the content.
    Point clampedOffset(Point offset) const;
    /// Scrolls as little as it takes.
    void scrollRectToVisible(const Rect& rect, bool animated = false);
    /// Extra room around the content.
    const Insets& contentInsets() const { return m_contentInsets; }
    void setContentInsets(const Insets& insets);

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    /// A paging view comes to rest on a multiple of its own size, and always decelerates after a drag.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    /// Whether the content can be pulled beyond its ends; on by default.
    void setBounces(bool bounces) { m_bounces = bounces; }
    /// Lets content that fits be pulled too.
    void setAlwaysBouncesVertically(bool bounces) { m_alwaysBouncesVertically = bounces; }
    void setShowsScrollIndicators(bool shows) { m_showsIndicators = shows; }
    void flashScrollIndicators();

    bool isDragging() const { return m_motion == Motion::Dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerating; }
    bool isMoving() const { return m_motion != Motion::None; }

    void layoutSubviews() override;
    Size sizeThatFits(Size limit) const override;
    View* hitTest(Point point) override;
    void touchesBegan(const TouchEvent& event) override;
    void touchesEnded(const TouchEvent& event) override;
    void touchesCancelled(const TouchEvent& event) override;
    bool scrollByWheel(Point delta) override;
    void drawOverSubviews(Canvas& canvas, const Rect& bounds) override;

protected:
    void boundsDidChange(const Rect& oldBounds) override;
    void subviewsDidChange() override;

private:
    enum class Motion { None, Held, Dragging, Decelerating, Animating };

    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point alongScrollingAxes(Point vector) const;
    void panDidChange();
    void beginDrag();
    void endDrag(Point velocity);
    void releaseHold();
    Point restingPage(Point velocity) const;
    void glide(Motion motion, Point target, double seconds);
    void finishGlide();
    void stopMoving();
    void moveTo(Point offset);
    void keepOffsetInRange();
    StackView* soleStack() const;

    std::shared_ptr<PanGestureRecognizer> m_pan;
    Size m_contentSize;
    Insets m_contentInsets;
    Motion m_motion = Motion::None;
    Point m_dragStartOffset;
    Timer m_glideTimer;
    Timer m_indicatorTimer;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBouncesVertically = false;
    bool m_showsIndicators = true;
};

} // namespace KTUI
