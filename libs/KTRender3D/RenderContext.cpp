#include "KTRender3D/RenderContext.h"

#include "KTRender3D/CommandBuffer.h"
#include "KTRender3D/RenderManager.h"
#include "KTRender3D/fonts/Font.h"
#include "KTRender3D/resources/Mesh.h"
#include "KTRender3D/sprites/Sprite.h"
#include "KTRender3D/sprites/SpriteList.h"

#include <array>

namespace KTRender3D {
namespace {

using KTCore::AssetLoader;
using KTCore::Matrix4f;
using KTCore::Vector3f;

/// Files of a folder with an extension or, without an extension, every name that a pattern matches.
struct Filter {
    const char* folderOrPattern;
    const char* extension;
    int mode;
};

template <class Asset>
void registerLoader(KTCore::AssetManager& assets, std::initializer_list<Filter> filters) {
    const auto loader = KTCore::makeRef<AssetLoader>();
    const AssetLoader::Factory factory = KTCore::ktObjectAllocatorTyped<Asset>;
    for (const auto& [where, extension, mode] : filters) {
        if (extension) {
            loader->addFilter(where, extension, factory, AssetLoader::Cached, mode);
        } else {
            loader->addFilter(where, factory, AssetLoader::Cached, mode);
        }
    }
    assets.registerLoader(Asset::kAssetKind, loader);
}

void registerLoaders(KTCore::AssetManager& assets) {
    registerLoader<Shader>(assets, {{"shaders", "bin", Shader::LoadBinary},
                                    {"shaders", "rs", Shader::LoadText},
                                    {"white", nullptr, Shader::LoadWhite},
                                    {".*", nullptr, Shader::LoadTextureOfSameName}});
    registerLoader<Texture>(assets, {{"textures", "bin", Texture::LoadImage},
                                     {"white", nullptr, Texture::LoadWhite},
                                     {"textures", "png", Texture::LoadImage},
                                     {"textures", "tga", Texture::LoadImage},
                                     {"", "png", Texture::LoadImage},
                                     {"images", "png", Texture::LoadImage}});
    registerLoader<Mesh>(assets, {{"", "bin", Mesh::LoadBinary}, {"", "obj", Mesh::LoadOBJ}});
    registerLoader<Sprite>(assets, {{"", "xml", Sprite::LoadXML}, {"", "png", Sprite::LoadImage}});
    registerLoader<SpriteList>(assets, {{"", "xml", SpriteList::LoadXML}});
    registerLoader<Font>(assets, {{".*", nullptr, 0}});
}

using Homogeneous = std::array<float, 4>;

Homogeneous transform(const Matrix4f& matrix, const Homogeneous& point) {
    constexpr int kOrder = std::tuple_size_v<Homogeneous>;
    Homogeneous result{};
    for (int row = 0; row < kOrder; ++row) {
        for (int column = 0; column < kOrder; ++column) {
            result[row] += matrix[row + kOrder * column] * point[column];
        }
    }
    return result;
}

} // namespace

RenderContext::RenderContext(OpenGLIPhoneAdapter& view) : m_driver(std::make_unique<OpenGLDriver>(view)) {
    setViewport(0, 0, kWholeView, kWholeView);
    registerLoaders(m_assets);
}

RenderContext::~RenderContext() {
    shutdown();
}

void RenderContext::shutdown() {
    m_assets.clear();
    RenderManager::removeRenderContext(this);
    m_driver.reset();
}

void RenderContext::setViewport(int x, int y, int width, int height) {
    const KTCore::Vector2i window = m_driver->getWindowSize();
    m_viewportOrigin = {x, y};
    m_viewportSize = {width == kWholeView ? window.x : width, height == kWholeView ? window.y : height};
    m_driver->setViewport(x, y, m_viewportSize.x, m_viewportSize.y);
}

void RenderContext::execute(const CommandBuffer* buffer) {
    buffer->execute(*m_driver);
}

Vector3f RenderContext::worldToScreen(const Vector3f& point, const Matrix4f& projection,
                                      const Matrix4f& modelview) const {
    const auto [x, y, z, w] = transform(projection, transform(modelview, {point.x, point.y, point.z, 1}));
    const float scale = w == 0 ? 1 : 1 / w;
    return {(1 + x * scale) / 2 * float(m_viewportSize.x) + float(m_viewportOrigin.x),
            (1 - y * scale) / 2 * float(m_viewportSize.y) + float(m_viewportOrigin.y), (1 + z * scale) / 2};
}

KTCore::Bounds3f RenderContext::worldToScreen(const KTCore::Bounds3f& box, const Matrix4f& projection,
                                              const Matrix4f& modelview) const {
    KTCore::Bounds3f projected(worldToScreen(box.min, projection, modelview));
    for (const float x : {box.min.x, box.max.x}) {
        for (const float y : {box.min.y, box.max.y}) {
            for (const float z : {box.min.z, box.max.z}) {
                projected.booleanAdd(worldToScreen(Vector3f(x, y, z), projection, modelview));
            }
        }
    }
    return projected;
}

} // namespace KTRender3D
