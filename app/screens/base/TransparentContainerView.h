#pragma once

#include "KTUI/View.h"

/// Lets touches on its empty parts through. Any other touch goes to the direct subview under it, even outside the
/// container's bounds, and never to a view deeper down.
class TransparentContainerView : public KTUI::View {
public:
    using KTUI::View::View;

    KTUI::View* hitTest(KTUI::Point point) override;
};
