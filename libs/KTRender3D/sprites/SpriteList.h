#pragma once

#include "KTRender3D/resources/Texture.h"
#include "KTRender3D/sprites/SpriteDescription.h"

#include <map>

namespace KTRender3D {

/// The named pictures of a sprite sheet, as one XML file describes them. It loads no image.
class SpriteList : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "Render3DSpriteList";
    enum LoadMode { LoadXML = 0 };

    struct SpriteData : SpriteDescription {
        KTCore::ObjectRef<Texture> texture; ///< Empty as loaded; for whoever draws the entry.
    };

    bool load(KTCore::Stream* stream, int mode) override;

    std::map<std::string, SpriteData>& entries() { return m_entries; }

private:
    bool load_xml(KTCore::Stream* stream);

    std::map<std::string, SpriteData> m_entries;
};

} // namespace KTRender3D
