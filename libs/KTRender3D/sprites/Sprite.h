#pragma once

#include "KTRender3D/resources/Texture.h"
#include "KTRender3D/sprites/SpriteDescription.h"

#include <optional>
#include <vector>

namespace KTRender3D {

/// A flat picture: a whole image, or the part of one that an XML description picks. Sizes are in pixels.
class Sprite : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "Render3DSprite";
    enum LoadMode { LoadImage = 0, LoadXML = 1 };

    /// How the picture stretches while its corners keep their size.
    struct NinePatch {
        struct Patch {
            KTCore::Bounds2f textureBox;
            KTCore::Vector2f stretchMargin; ///< What the other patches take, on an axis that stretches; else 0.
            KTCore::Vector2f size;
            KTCore::Vector2f offset; ///< Negative: back from the far edge.
        };

        KTCore::Vector2f contentOffset;
        KTCore::Vector2f contentSize;
        /// Top left, top right, top, bottom left, bottom right, bottom, left, right and, unless hollow, centre.
        std::vector<Patch> patches;
    };

    bool load(KTCore::Stream* stream, int mode) override;

    Texture* getTexture() const { return m_texture; }
    const KTCore::Bounds2f& getTextureBox() const { return m_textureBox; }
    const KTCore::Vector2f& getSize() const { return m_size; }
    const std::optional<NinePatch>& getNinePatch() const { return m_ninePatch; }

private:
    bool load_image(KTCore::Stream* stream);
    bool load_xml(KTCore::Stream* stream);

    KTCore::ObjectRef<Texture> m_texture;
    KTCore::Bounds2f m_textureBox{{0, 0}, {1, 1}};
    KTCore::Vector2f m_size;
    std::optional<NinePatch> m_ninePatch;
};

} // namespace KTRender3D
