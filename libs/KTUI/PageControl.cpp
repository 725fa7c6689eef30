#include "KTUI/PageControl.h"

#include "KTUI/Canvas.h"

namespace KTUI {

namespace {

constexpr float kDotSize = 8;
constexpr float kDotPitch = 16;

} // namespace

void PageControl::setNumberOfPages(int pages) {
    m_numberOfPages = std::max(0, pages);
    setCurrentPage(m_currentPage);
    contentSizeDidChange();
}

void PageControl::setCurrentPage(int page) {
    m_currentPage = std::max(0, std::min(page, m_numberOfPages - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

Point PageControl::dotCenter(int page, const Rect& bounds) const {
    const float pitch = std::min(kDotPitch, bounds.width / static_cast<float>(std::max(1, m_numberOfPages)));
    return bounds.center() + Point((page - (m_numberOfPages - 1) / 2.0) * pitch, 0);
}

void PageControl::touchesEnded(const TouchEvent& event) {
    const bool tapped = isHighlighted();
    Control::touchesEnded(event);
    if (!tapped) {
        return;
    }
    const int old = m_currentPage;
    setCurrentPage(old + (event.first().locationIn(*this).x < dotCenter(old, bounds()).x ? -1 : 1));
    if (m_currentPage != old) {
        sendActions(ValueChanged);
    }
}

Size PageControl::sizeThatFits(Size) const {
    return {kDotPitch * static_cast<float>(m_numberOfPages), Theme::kIconSize};
}

void PageControl::draw(Canvas& canvas, const Rect& bounds) {
    if (m_hidesForSinglePage && m_numberOfPages == 1) {
        return;
    }
    for (int page = 0; page < m_numberOfPages; ++page) {
        canvas.fillEllipse(Rect::around(dotCenter(page, bounds), {kDotSize, kDotSize}),
                           page == m_currentPage ? Theme::kText : Theme::kDisabledText);
    }
}

} // namespace KTUI
