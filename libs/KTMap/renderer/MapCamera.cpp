#include "KTMap/renderer/MapCamera.h"

#include "KTCore/math/Math.h"
#include "KTMap/renderer/Scene.h"
#include "KTNav/geo/GeoMath.h"
#include "KTRender3D/RenderManager.h"

#include <algorithm>

namespace KTNav {

using KTCore::Matrix4f;
using KTCore::Plane2f;
using KTCore::Vector2f;
using KTCore::Math::Float::deg2rad;
using KTRender3D::RenderManager;

struct MapCamera::Preset {
    /// What a view of the reference size sees; a larger one sees more.
    float fieldOfViewDegrees;
    float referencePixels;
    int gridTiles;
    float pitchDegrees;
    float fogScale;
    /// The car stands a fixed part of the projection below the middle. A view shorter than this sees as much as one
    /// of this height, so that the car keeps the place that it has there, above the panels at the foot, in place of
    /// sinking below the foot.
    float leastProjectionHeight;

    static const Preset kExpanded;
    static const Preset kNormal;
};

const MapCamera::Preset MapCamera::Preset::kExpanded{90, 750, 7, -40, 3, 720};
const MapCamera::Preset MapCamera::Preset::kNormal{70, 308, 5, -45, 1, 0};

namespace {

constexpr int kTilePixels = 256;
/// The tiled view lays this many tiles more than its size asks for.
constexpr int kMarginTiles = 2;

// Lengths in the map's pixels.
constexpr float kCameraDistance = 155;
constexpr float kNearPlane = 1;
constexpr float kFarPlane = 512;
/// The ground this close to the near plane is below the screen.
constexpr float kNearMargin = 100;

// How far the map's centre lies below the line of sight.
constexpr float kExpandedOffset = 100;
constexpr float kFarAheadOffset = 80;
constexpr float kNormalOffset = 46;
constexpr float kLandscapeOffset = 40;

constexpr float kSkyShare = 0.2f;
constexpr float kFogExtendPixels = 40;

enum ClipRow { RowX = 0, RowZ = 2, RowW = 3 };

/// The ground on which w + sign * row is not negative.
Plane2f groundPlane(const Matrix4f& toClip, ClipRow row, float sign) {
    constexpr int kOrder = 4;
    const auto coefficient = [&](int column) {
        return toClip[kOrder * column + RowW] + sign * toClip[kOrder * column + row];
    };
    Plane2f plane{{coefficient(0), coefficient(1)}, coefficient(kOrder - 1)};
    // Seen from straight above, the ground never meets the near and far planes.
    if (const float length = plane.normal.normalize(); length != 0) {
        plane.distance /= length;
    }
    return plane;
}

} // namespace

MapCamera::MapCamera(bool expanded) : m_expanded(expanded), m_preset(expanded ? Preset::kExpanded : Preset::kNormal) {}

void MapCamera::setViewport(const Viewport& viewport) {
    m_viewport = viewport;
    m_viewBounds = {{}, toFloats(viewport.size)};
    updateProjection();
    updateModelview();
}

void MapCamera::setHeading(float degrees) {
    m_heading = degrees;
    updateModelview();
}

int MapCamera::viewSize() const {
    return m_viewport.isPerspective ? (m_preset.gridTiles - kMarginTiles) * kTilePixels : m_viewport.size.max();
}

float MapCamera::skyHeight() const {
    return m_viewport.isPerspective ? m_viewBounds.height() * kSkyShare : 0;
}

Vector2f MapCamera::seenSize() const {
    const Vector2f size = toFloats(m_viewport.projectionSize);
    const bool isShort = m_viewport.isPerspective && size.y > 0 && size.y < m_preset.leastProjectionHeight;
    return isShort ? size * (m_preset.leastProjectionHeight / size.y) : size;
}

float MapCamera::skySpan() const {
    const float degreesInView = m_preset.fieldOfViewDegrees * seenSize().x / m_preset.referencePixels;
    return kSkyRepeat * degreesInView / static_cast<float>(GeoMath::kFullCircleDegrees);
}

float MapCamera::fogExtendHeight() const {
    return looksFarAhead() ? kFogExtendPixels : 0;
}

float MapCamera::fogScale() const {
    return m_preset.fogScale;
}

bool MapCamera::looksFarAhead() const {
    return !m_expanded && m_viewport.expandedOverride && m_viewport.size.x <= m_viewport.size.y;
}

float MapCamera::cameraOffset() const {
    if (m_expanded) {
        return kExpandedOffset;
    }
    if (looksFarAhead()) {
        return kFarAheadOffset;
    }
    return !m_viewport.expandedOverride && m_viewport.size.x > m_viewport.size.y ? kLandscapeOffset : kNormalOffset;
}

void MapCamera::updateProjection() {
    if (m_viewport.isPerspective) {
        const float slope = std::tan(deg2rad(m_preset.fieldOfViewDegrees / 2));
        const Vector2f half = seenSize() * (slope / m_preset.referencePixels);
        RenderManager::getFrustumMatrix(-half.x, half.x, -half.y, half.y, kNearPlane, kFarPlane, &m_projection);
    } else {
        const Vector2f half = m_viewBounds.center();
        RenderManager::getOrthographicMatrix(-half.x - kPixelShift, half.x - kPixelShift, -half.y - kPixelShift,
                                             half.y - kPixelShift, -kFlatDepth, kFlatDepth, &m_projection);
    }
}

void MapCamera::updateModelview() {
    const float half = static_cast<float>(viewSize()) / 2;
    m_modelview.identity();
    m_modelview.scale(1, -1, 1);
    m_modelview.translate(-half, half, 0);
    m_modelview.rotate(0, 0, 1, deg2rad(m_heading));
    if (m_viewport.isPerspective) {
        m_modelview.rotate(1, 0, 0, deg2rad(m_preset.pitchDegrees));
        m_modelview.translate(0, -cameraOffset(), -kCameraDistance);
    }
    updateFrustum();
}

void MapCamera::updateFrustum() {
    const Matrix4f toClip = m_modelview * m_projection;
    m_frustum = {groundPlane(toClip, RowX, -1), groundPlane(toClip, RowX, 1), groundPlane(toClip, RowZ, -1),
                 groundPlane(toClip, RowZ, 1)};
    if (m_viewport.isPerspective) {
        m_frustum.back().distance -= kNearMargin;
    }
}

bool MapCamera::clip(const Vector2f& point, const Plane2f& plane) {
    return plane.normal * point + plane.distance < 0;
}

bool MapCamera::clip(const KTCore::Bounds3f& box, const Matrix4f& placement) const {
    const std::array corners{placement * Vector2f(box.min.x, box.min.y), placement * Vector2f(box.min.x, box.max.y),
                             placement * Vector2f(box.max.x, box.max.y), placement * Vector2f(box.max.x, box.min.y)};
    return std::any_of(m_frustum.begin(), m_frustum.end(), [&](const Plane2f& plane) {
        return std::all_of(corners.begin(), corners.end(), [&](const Vector2f& corner) { return clip(corner, plane); });
    });
}

} // namespace KTNav
