#include "KTRender3D/resources/Shader.h"

#include "KTCore/Errors.h"

namespace KTRender3D {

Shader* Shader::create(KTCore::AssetManager* assets, const char* name) {
    return assets->load<Shader>(kAssetKind, name).detach();
}

Shader::Shader(Texture* base) : m_base(base) {
    setAssets(base ? base->assets() : nullptr);
}

bool Shader::load(KTCore::Stream* stream, int mode) {
    if (mode == LoadWhite || mode == LoadTextureOfSameName) {
        m_base.consume(Texture::create(assets(), name()));
        return true;
    }
    return mode == LoadBinary && serializeFrom(stream) == KTCore::ERROR_NONE;
}

int Shader::serializeTo(KTCore::Stream* stream) const {
    bool isWritten = stream->writeBool(m_flag);
    for (const Texture* texture : {m_base, m_second, m_glow}) {
        isWritten = isWritten && stream->writeString(texture ? texture->name() : "");
    }
    return isWritten ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

int Shader::serializeFrom(KTCore::Stream* stream) {
    if (!stream->readBool(m_flag)) {
        return KTCore::ERROR_FAILED;
    }
    for (KTCore::ObjectRef<Texture>* texture : {&m_base, &m_second, &m_glow}) {
        KTCore::String textureName;
        if (!stream->readString(textureName)) {
            return KTCore::ERROR_FAILED;
        }
        texture->consume(textureName.isEmpty() ? nullptr : Texture::create(assets(), textureName.c_str()));
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTRender3D
