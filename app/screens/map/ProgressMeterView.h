#pragma once

#include "KTUI/View.h"

/// A bar that fills as the next maneuver comes near: upwards when it is taller than wide, else to the right. It
/// follows guidance by itself, and is hidden while the maneuver is still far.
class ProgressMeterView : public KTUI::View {
public:
    explicit ProgressMeterView(const KTUI::Rect& frame = {});

    /// From 0 to 1.
    float progress() const { return m_progress; }

    void onEvent(int event, long param1, long param2) override;
    void awakeFromLayout() override { update(); }
    void draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) override;

private:
    void update();

    float m_progress = 0;
};
