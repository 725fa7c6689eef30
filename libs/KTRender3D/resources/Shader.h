#pragma once

#include "KTRender3D/resources/Texture.h"

namespace KTRender3D {

/// A material: the textures that one draw uses, each of which may be missing. Any texture's name is also the name of
/// a material.
class Shader : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "Render3DShader";
    enum LoadMode {
        LoadText = 0, ///< There is no reader for the text form: it never loads.
        LoadBinary = 1,
        LoadWhite = 2,
        LoadTextureOfSameName = 3,
    };

    /// With one reference for the caller, or null.
    static Shader* create(KTCore::AssetManager* assets, const char* name);

    Shader() = default;
    explicit Shader(Texture* base);

    bool load(KTCore::Stream* stream, int mode) override;
    bool isSerializable() const { return true; }
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream) override;

    Texture* baseTexture() const { return m_base; }
    Texture* secondTexture() const { return m_second; }
    Texture* glowTexture() const { return m_glow; }

private:
    KTCore::ObjectRef<Texture> m_base;
    KTCore::ObjectRef<Texture> m_second;
    KTCore::ObjectRef<Texture> m_glow;
    bool m_flag = false; ///< Only carried from reading to writing.
};

} // namespace KTRender3D
