#pragma once

#include "KTMap/labels/Label.h"
#include "KTMap/labels/LabelOptions.h"
#include "KTMap/labels/LabelSurface.h"

#include <optional>
#include <vector>

/// The room that each kind of label takes, and how it is put together from its pieces.
namespace KTNav::LabelShapes {

struct Rects {
    KTCore::Bounds2f signRect;
    KTCore::Bounds2f rect;
};

/// A straight piece of the route's line as the screen shows it, `halfWidth` to either side of its middle.
struct LinePiece {
    KTCore::Vector2f start;
    KTCore::Vector2f end;
    float halfWidth;
};
using ScreenLine = std::vector<LinePiece>;

/// Where the label would lie with that anchor; nowhere when the piece that gives its size is missing. A name sign
/// that slides keeps off the route's line where its room allows.
std::optional<Rects> calcLabelRect(const Label& label, const KTCore::Vector2f& anchor, const LabelOptions& options,
                                   const KTCore::Bounds2f& viewBounds, const ScreenLine& routeLine = {});

/// The share of its size, on each side, by which a label keeps clear of the viewport's sides and the excluded areas.
/// The sign of the next turn's street comes right up to them: beside the turn's arrow there is often no more room.
inline float clearMargin(const Label& label, const LabelOptions& options) {
    return label.isOnTurnStreet ? 0 : options.m_overlap;
}

/// False, with nothing drawn, when the surface has no room for it.
bool draw(const Label& label, const LabelOptions& options, LabelSurface& surface);

} // namespace KTNav::LabelShapes
