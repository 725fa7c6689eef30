#pragma once

#include "KTUI/View.h"

namespace KTNav {

/// The transparent sheet over a flat map's tiles on which the route is drawn. It is never turned.
class MapDrawView : public KTUI::View {
public:
    using KTUI::View::View;

    KTUI::Callback<void(KTUI::Canvas& canvas)> onDraw;

    void draw(KTUI::Canvas& canvas, const KTUI::Rect& /*bounds*/) override { onDraw(canvas); }
};

} // namespace KTNav
