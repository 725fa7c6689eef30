#pragma once

#include "KTCore/math/Bounds.h"
#include "KTCore/object/ObjectRef.h"
#include "KTRender3D/resources/Texture.h"

/// What the parts of the three-dimensional map share.
namespace KTNav {

using TextureRef = KTCore::ObjectRef<KTRender3D::Texture>;

/// Keeps the edges of a picture off the centres of pixels, where sampling would be undecided.
inline constexpr float kPixelShift = 0.4f;
/// How far a flat projection sees on either side of its plane.
inline constexpr float kFlatDepth = 1000;
inline constexpr int kVerticesPerQuad = 4;

/// The texture coordinates of a whole texture, padding included.
inline constexpr KTCore::Bounds2f kWholeTexture{{0, 0}, {1, 1}};

inline KTCore::Vector2f toFloats(const KTCore::Vector2i& pixels) {
    return {static_cast<float>(pixels.x), static_cast<float>(pixels.y)};
}

inline KTCore::Vector2f floored(const KTCore::Vector2f& point) {
    return {std::floor(point.x), std::floor(point.y)};
}

inline KTCore::Vector2f sizeOf(const KTRender3D::Texture& texture) {
    return toFloats({texture.getWidth(), texture.getHeight()});
}

} // namespace KTNav
