#pragma once

#include "KTMap/renderer/MapCamera.h"
#include "KTMap/renderer/Scene.h"
#include "KTNav/geo/GeoPoint.h"

namespace KTNav {

/// The frame that labels are placed in and drawn on, in screen pixels.
class LabelSurface {
public:
    virtual ~LabelSurface() = default;

    virtual const MapCamera& camera() const = 0;
    virtual KTCore::Vector2f worldToView(const GeoPoint& point) const = 0;
    virtual bool hasRoomForQuads(int count) const = 0;
    virtual void drawSprite(KTRender3D::Texture* texture, const KTCore::Vector2f& corner, const KTCore::Vector2f& size,
                            const KTCore::Bounds2f& textureBox) = 0;

    /// Inside the viewport and below the sky.
    bool isVisible(const KTCore::Vector2f& point) const {
        return point.y >= camera().skyHeight() && camera().viewBounds().contains(point);
    }
};

} // namespace KTNav
