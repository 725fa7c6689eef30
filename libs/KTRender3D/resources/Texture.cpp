#include "KTRender3D/resources/Texture.h"

#include "KTCore/math/Math.h"
#include "KTRender3D/opengl/OpenGLContext_IPhone.h"

#include <algorithm>

namespace KTRender3D {

using KTCore::adoptRef;
using KTCore::AssetManager;
using KTCore::Image;

Texture* Texture::create(AssetManager* assets, const char* name) {
    return assets->load<Texture>(kAssetKind, name).detach();
}

Texture* Texture::create(AssetManager* assets, Image* image, Texture* parent, int level, const char* name) {
    auto texture = KTCore::makeRef<Texture>();
    texture->setAssets(assets);
    if (parent) {
        texture->m_isMipMapLevel = true;
        texture->m_platformName = parent->m_platformName;
        texture->m_level = level;
    }
    if (!texture->loadImage(image)) {
        return nullptr;
    }
    if (parent) {
        parent->m_subTextures.push_back(texture);
    } else if (name) {
        texture->setName(name);
        assets->add(kAssetKind, name, texture);
    }
    return texture.detach();
}

Texture* Texture::create(AssetManager* assets, KTCore::Stream* stream, Texture* parent, int level, const char* name) {
    return create(assets, adoptRef(Image::create(stream)).get(), parent, level, name);
}

Texture* Texture::create(AssetManager* assets, PixelSource source) {
    Texture* texture = source ? create(assets, source().get()) : nullptr;
    if (texture) {
        texture->m_source = std::move(source);
    }
    return texture;
}

Texture::~Texture() {
    if (m_platformName && !m_isMipMapLevel) {
        Texture_destroy(m_platformName);
    }
}

bool Texture::load(KTCore::Stream* stream, int mode) {
    if (mode == LoadImage) {
        return loadImage(adoptRef(Image::create(stream)));
    }
    return mode == LoadWhite && makeColor(KTCore::ColorWhite);
}

bool Texture::makeColor(KTCore::Color color) {
    constexpr int kSide = 32;
    return loadImage(adoptRef(Image::create(color, kSide, kSide, OpenGLContext_IPhone::getWindowFormat())));
}

bool Texture::loadImage(Image* image) {
    if (!image) {
        return false;
    }
    const bool isLoaded = upload(image);
    changeContent();
    return isLoaded;
}

bool Texture::upload(Image* image) {
    using KTCore::Math::Integer::nextpow2;
    if (!image) {
        return false;
    }
    m_size = {image->getWidth(), image->getHeight()};
    m_internalSize = {static_cast<int>(nextpow2(m_size.x)), static_cast<int>(nextpow2(m_size.y))};
    m_sizeRatio = {KTX_ITOX(m_size.x) / KTX_ITOX(m_internalSize.x), KTX_ITOX(m_size.y) / KTX_ITOX(m_internalSize.y)};
    m_format = image->getFormat();
    m_isPremultiplied = image->alpha_mode() == Image::Premultiplied;
    if (isPowerOfTwo()) {
        return load(image->getBuffer());
    }

    const size_t rowBytes = size_t(m_size.x) * image->getStride();
    const size_t paddedRowBytes = size_t(m_internalSize.x) * image->getStride();
    std::vector<unsigned char> padded(paddedRowBytes * m_internalSize.y);
    for (int row = 0; row < m_size.y; ++row) {
        std::copy_n(image->getBuffer() + row * rowBytes, rowBytes, padded.data() + row * paddedRowBytes);
    }
    return load(padded.data());
}

bool Texture::load(const unsigned char* pixels) {
    const TextureName name =
        Texture_load(pixels, m_internalSize.x, m_internalSize.y, m_platformName, m_level, m_format);
    if (name) {
        m_platformName = name;
    }
    return name != 0;
}

void Texture::leftOutOfFrame() {
    if (m_source && !m_hasLetGo && ++m_framesLeftOut >= kFramesLeftOutBeforeLettingGo) {
        letGoOfPixels();
    }
}

/// The name stays, holding a single texel, so that nothing that holds the name sees another texture.
void Texture::letGoOfPixels() {
    constexpr unsigned char kTexel[4] = {};
    if (Texture_load(kTexel, 1, 1, m_platformName, m_level, m_format) != 0) {
        m_hasLetGo = true;
    }
}

bool Texture::prepareForFrame() {
    m_framesLeftOut = 0;
    if (!m_hasLetGo) {
        return true;
    }
    const KTCore::ObjectRef<Image> picture = m_source();
    // Only the same picture may come back under this content serial.
    if (!picture || picture->getWidth() != m_size.x || picture->getHeight() != m_size.y ||
        picture->getFormat() != m_format || !upload(picture.get())) {
        return false;
    }
    m_hasLetGo = false;
    return true;
}

void Texture::changeContent() {
    static std::atomic<std::uint64_t> lastSerial = 0;
    m_contentSerial = ++lastSerial;
}

bool Texture::hasAlpha() const {
    return m_format == Image::R8G8B8A8 || m_format == Image::A8R8G8B8 || m_format == Image::A4R4G4B4 ||
           m_format == Image::R4G4B4A4;
}

} // namespace KTRender3D
