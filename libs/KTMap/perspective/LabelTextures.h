#pragma once

#include "KTCore/asset/AssetCache.h"
#include "KTMap/labels/Label.h"
#include "KTMap/perspective/PerspectiveStyle.h"

#include <optional>

namespace KTNav {

/// Draws the texts of labels in a style's fonts and colours. Labels made in the same frame share the picture of a text.
class LabelTextures {
public:
    explicit LabelTextures(const PerspectiveStyle& style) : m_style(style) {}

    /// Nothing for a name whose text takes no room.
    std::optional<LabelPictures> createLabel(const Street::Name& name);

    /// Texts are drawn that many times their fonts' size; a new scale forgets the pictures drawn at the last one.
    void setScale(float scale);
    float scale() const { return m_scale; }

    /// Ends a frame. Labels keep the pictures that they were given.
    void purge() { m_cache.purge(); }
    void clear() { m_cache.clear(); }

private:
    const PerspectiveStyle& m_style;
    KTCore::AssetCache<KTCore::StringIgnoreCase, KTRender3D::Texture> m_cache;
    float m_scale = 1;
};

} // namespace KTNav
