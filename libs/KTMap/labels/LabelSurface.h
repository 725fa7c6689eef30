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
    /// Whether the frame draws ground at the point. A tall view sees past the end of the tiles and of the far plane,
    /// where the point projects onto the haze under the sky.
    virtual bool showsGround(const GeoPoint& point) const = 0;
    virtual bool hasRoomForQuads(int count) const = 0;
    /// The height at the top of the frame in which the sky and the solid haze under it hide the ground.
    virtual float hazeHeight() const = 0;
    virtual void drawSprite(KTRender3D::Texture* texture, const KTCore::Vector2f& corner, const KTCore::Vector2f& size,
                            const KTCore::Bounds2f& textureBox) = 0;

    /// Inside the viewport and below the sky and its haze.
    bool isVisible(const KTCore::Vector2f& point) const {
        return point.y >= hazeHeight() && camera().viewBounds().contains(point);
    }
    /// A label's picture stands wholly on the ground that is seen, none of it in the sky above its anchor.
    bool isVisible(const KTCore::Bounds2f& picture) const { return picture.min.y >= hazeHeight(); }
};

} // namespace KTNav
