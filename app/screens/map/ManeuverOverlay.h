#pragma once

#include "app/screens/map/PinnedOverlay.h"

/// A sign at a maneuver on the flat map, which a tap opens. For screens that draw their own maneuver signs.
class ManeuverOverlay : public PinnedOverlay {
public:
    using PinnedOverlay::PinnedOverlay;

    virtual void expand() = 0;
    virtual void contract() = 0;
    /// Whether a point, counted from the corner of the view's frame, hits the sign.
    virtual bool checkTouchInBounds(KTUI::Point point) const = 0;
};
