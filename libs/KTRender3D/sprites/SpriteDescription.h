#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTCore/math/Bounds.h"

#include <string>

namespace KTRender3D {

/// What the children of a "sprite" element say, in a sprite's own file and in a sprite list alike.
struct SpriteDescription {
    /// Takes a "texture" element's attributes; without a name the image stays.
    void readTexture(const KTCore::Dictionary& attributes) {
        // No image is larger, and sums of these cannot overflow.
        constexpr int kLimit = 1 << 15;
        const auto read = [&](const char* name) { return std::clamp(attributes.getInt32(name), -kLimit, kLimit); };
        imageName = std::string(attributes.getString("name", imageName.c_str()));
        rectangle.min = {read("x"), read("y")};
        rectangle.max = rectangle.min + KTCore::Vector2i(read("w"), read("h"));
    }

    /// Takes a "ninepatch" element's attributes.
    void readNinePatch(const KTCore::Dictionary& attributes) {
        hasGuides = attributes.getBool("auto");
        isHollow = attributes.getBool("hollow");
    }

    std::string imageName;
    KTCore::Bounds2i rectangle; ///< In the image's pixels; all zero for the whole image.
    bool hasGuides = false;     ///< The rectangle's one-pixel border marks a nine-patch.
    bool isHollow = false;      ///< The nine-patch has no centre.
};

} // namespace KTRender3D
