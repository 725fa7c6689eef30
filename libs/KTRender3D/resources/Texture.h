#pragma once

#include "KTCore/asset/AssetManager.h"
#include "KTCore/math/Vector.h"
#include "KTRender3D/opengl/TextureUpload.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace KTRender3D {

/// An image uploaded for drawing, padded with zeros to sides that are powers of two.
///
/// Every create() returns one reference for the caller, or null. Unnamed textures may be made on any thread while a
/// render context lives; every context can draw them. Keep a texture alive until the frame that names it is replayed.
class Texture : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "Render3DTexture";
    enum LoadMode { LoadWhite = 0, LoadImage = 1 };

    static Texture* create(KTCore::AssetManager* assets, const char* name);
    /// With a parent, the image becomes its mipmap `level`. Otherwise a name puts the texture into the assets' cache.
    static Texture* create(KTCore::AssetManager* assets, KTCore::Image* image, Texture* parent = nullptr, int level = 0,
                           const char* name = nullptr);
    static Texture* create(KTCore::AssetManager* assets, KTCore::Stream* stream, Texture* parent = nullptr,
                           int level = 0, const char* name = nullptr);

    /// Makes the same picture each time it is called, or null when it no longer can. Called first where the texture is
    /// made, then on the main thread.
    using PixelSource = std::function<KTCore::ObjectRef<KTCore::Image>()>;
    /// Made from the source's picture, which the texture asks for again when it has let go of its pixels. Any thread.
    static Texture* create(KTCore::AssetManager* assets, PixelSource source);

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    bool load(KTCore::Stream* stream, int mode) override;
    bool loadImage(KTCore::Image* image);
    /// Becomes a small square of one colour.
    bool makeColor(KTCore::Color color);

    int getWidth() const { return m_size.x; }
    int getHeight() const { return m_size.y; }
    int getInternalWidth() const { return m_internalSize.x; }
    int getInternalHeight() const { return m_internalSize.y; }
    /// The texture coordinates of the image's far corner.
    const KTCore::Vector2x& getSizeRatio() const { return m_sizeRatio; }
    KTCore::Image::Format getFormat() const { return m_format; }
    TextureName getContext() const { return m_platformName; }
    bool hasAlpha() const;
    bool hasMipMaps() const { return !m_subTextures.empty(); }
    bool isPremultipliedAlpha() const { return m_isPremultiplied; }
    bool isPowerOfTwo() const { return m_size == m_internalSize; }

    /// A texture made from a pixel source lets go of the driver's copy of its pixels once it has been left out of
    /// kFramesLeftOutBeforeLettingGo frames in a row, and makes them again from its source when a frame next wants
    /// it. Its name and content serial stay the same, so frames that name it look as they would have. Main thread.
    /// Some six seconds at the map's 15 frames a second: a tile that the camera sweeps past while turning at a
    /// crossing, or leaves for a moment on a roundabout, keeps its pixels, and one left behind on a drive lets go of
    /// them, also while the car stands still.
    static constexpr int kFramesLeftOutBeforeLettingGo = 90;
    /// A frame left the texture out.
    void leftOutOfFrame();
    /// A frame wants the texture: false when its pixels were let go and cannot be made again.
    bool prepareForFrame();
    bool hasLetGoOfPixels() const { return m_hasLetGo; }

    /// Changes whenever the texture takes new pixels, and is never given to another texture, so that a frame that
    /// names it can tell whether it would look the same.
    std::uint64_t contentSerial() const { return m_contentSerial; }

private:
    bool load(const unsigned char* pixels);
    bool upload(KTCore::Image* image);
    void changeContent();
    void letGoOfPixels();

    KTCore::Vector2i m_size;
    KTCore::Vector2i m_internalSize;
    KTCore::Vector2x m_sizeRatio;
    KTCore::Image::Format m_format = KTCore::Image::NoFormat;
    bool m_isPremultiplied = false;
    TextureName m_platformName = 0;
    bool m_isMipMapLevel = false; ///< Then the platform name is the parent's.
    int m_level = 0;
    std::atomic<std::uint64_t> m_contentSerial = 0;
    std::vector<KTCore::ObjectRef<Texture>> m_subTextures;
    PixelSource m_source;
    int m_framesLeftOut = 0;
    bool m_hasLetGo = false;
};

} // namespace KTRender3D
