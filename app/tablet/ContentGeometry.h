#pragma once

#include "KTUI/Geometry.h"

/// The places of screens in the tablet's content area.
struct ContentGeometry {
    /// The top of the area, which the title views cover.
    static constexpr float kTitleBandHeight = 48;
    /// Taller than the band, for its shadow.
    static constexpr float kTitleViewHeight = 66;
    static constexpr float kLeftPaneWidth = 309;

    KTUI::Size size;

    KTUI::Rect full() const { return {{}, size}; }
    KTUI::Rect belowTitleBand() const { return column(0, size.width); }
    KTUI::Rect leftPane() const { return column(0, kLeftPaneWidth); }
    KTUI::Rect rightPane() const { return column(kLeftPaneWidth, size.width - kLeftPaneWidth); }
    KTUI::Rect titleView() const { return {0, 0, size.width, kTitleViewHeight}; }

private:
    KTUI::Rect column(float x, float width) const {
        return {x, kTitleBandHeight, width, size.height - kTitleBandHeight};
    }
};
