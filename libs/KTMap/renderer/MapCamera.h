#pragma once

#include "KTCore/math/Bounds.h"
#include "KTCore/math/Matrix.h"

#include <array>

namespace KTNav {

/// How the ground, in the pixels of a tiled map view, is seen: tilted and in perspective, or flat from above.
class MapCamera {
public:
    /// How many times the sky's picture goes round the horizon.
    static constexpr int kSkyRepeat = 3;

    struct Viewport {
        /// In pixels.
        KTCore::Vector2i size;
        /// The size that decides the field of view.
        KTCore::Vector2i projectionSize;
        bool isPerspective = true;
        /// Lets the normal preset look further ahead.
        bool expandedOverride = false;

        bool operator==(const Viewport&) const = default;
    };

    /// The expanded preset is for a tablet's own screen.
    explicit MapCamera(bool expanded);

    void setViewport(const Viewport& viewport);
    void setHeading(float degrees);

    const Viewport& viewport() const { return m_viewport; }
    float heading() const { return m_heading; }
    const KTCore::Matrix4f& projection() const { return m_projection; }
    const KTCore::Matrix4f& modelview() const { return m_modelview; }
    /// The side of the square of map, in its own pixels, that covers the viewport at any heading.
    int viewSize() const;

    const KTCore::Bounds2f& viewBounds() const { return m_viewBounds; }
    float skyHeight() const;
    /// How many widths of the sky's picture the viewport shows.
    float skySpan() const;
    float fogExtendHeight() const;
    /// Screen pixels for each row of the fog's picture.
    float fogScale() const;

    /// True when a placed box lies wholly outside what the camera sees of the ground.
    bool clip(const KTCore::Bounds3f& box, const KTCore::Matrix4f& placement = {}) const;
    /// True when the point lies outside the half-plane.
    static bool clip(const KTCore::Vector2f& point, const KTCore::Plane2f& plane);
    /// True for a point of the ground too far to be drawn.
    bool isBeyondFarPlane(const KTCore::Vector2f& ground) const { return clip(ground, m_frustum[kFarSide]); }

private:
    struct Preset;

    /// The projection's size, in the units of Viewport::projectionSize, that the field of view follows.
    KTCore::Vector2f seenSize() const;
    float cameraOffset() const;
    bool looksFarAhead() const;
    void updateProjection();
    void updateModelview();
    void updateFrustum();

    const bool m_expanded;
    const Preset& m_preset;
    Viewport m_viewport;
    float m_heading = 0;
    KTCore::Bounds2f m_viewBounds;
    KTCore::Matrix4f m_projection;
    KTCore::Matrix4f m_modelview;
    /// Right, left, far and near.
    static constexpr int kFarSide = 2;
    std::array<KTCore::Plane2f, 4> m_frustum;
};

} // namespace KTNav
