#pragma once

#include "KTMap/labels/Label.h"
#include "KTMap/labels/LabelOptions.h"
#include "KTMap/labels/LabelSurface.h"

#include <optional>

/// The room that each kind of label takes, and how it is put together from its pieces.
namespace KTNav::LabelShapes {

struct Rects {
    KTCore::Bounds2f signRect;
    KTCore::Bounds2f rect;
};

/// Where the label would lie with that anchor; nowhere when the piece that gives its size is missing.
std::optional<Rects> calcLabelRect(const Label& label, const KTCore::Vector2f& anchor, const LabelOptions& options,
                                   const KTCore::Bounds2f& viewBounds);

/// False, with nothing drawn, when the surface has no room for it.
bool draw(const Label& label, const LabelOptions& options, LabelSurface& surface);

} // namespace KTNav::LabelShapes
