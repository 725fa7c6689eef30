#include "app/screens/base/TransparentContainerView.h"

KTUI::View* TransparentContainerView::hitTest(KTUI::Point point) {
    if (isHidden()) {
        return nullptr;
    }
    const auto isHit = [&](const KTUI::ViewPtr& subview) { return subview->hitTest(convertTo(point, subview.get())); };
    const auto hit = std::find_if(subviews().rbegin(), subviews().rend(), isHit);
    return hit != subviews().rend() ? hit->get() : nullptr;
}
