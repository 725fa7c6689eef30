#pragma once

#include "KTUI/Control.h"

namespace KTUI {

/// A dot for each page. A tap on either side of the current dot moves one page that way and sends ValueChanged.
class PageControl : public Control {
public:
    using Control::Control;

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);
    void setHidesForSinglePage(bool hides);

    ControlEvent primaryEvent() const override { return ValueChanged; }
    void touchesEnded(const TouchEvent& event) override;
    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;

private:
    Point dotCenter(int page, const Rect& bounds) const;

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
};

} // namespace KTUI
