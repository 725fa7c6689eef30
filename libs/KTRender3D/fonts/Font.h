#pragma once

#include "KTCore/math/Bounds.h"
#include "KTRender3D/fonts/FontRasterizer.h"
#include "KTRender3D/resources/Texture.h"

#include <array>
#include <vector>

namespace KTRender3D {

/// A bitmap font, built from a typeface when it is first asked for, which is slow, and optionally cached on disk.
///
/// Its asset name says what it is: two characters and a field that are ignored, the typeface, the size in hundredths
/// of a point, the flags and, for a halo, its width in pixels, joined by "_": "::f_Roboto_1400_20_2".
class Font : public KTCore::Asset {
public:
    static constexpr const char* kAssetKind = "Render3DFont";
    static constexpr int kFirstCharacter = 32;
    static constexpr int kLastCharacter = 255;

    enum Flag : unsigned char {
        UseDiskCache = 4,
        MipMaps = 8,
        Halo = 16,
    };

    struct Glyph {
        KTCore::Bounds2f textureBox;
        KTCore::Vector2f size;
        KTCore::Vector2f offset;
        float advance = 0;
        int page = 0;

        bool operator==(const Glyph&) const = default;
    };

    static unsigned makeKerningPair(unsigned short first, unsigned short second);
    /// Where the cache keeps the description and the page images. `size` is the one asked for, without the halo.
    static KTCore::Path path(const char* typeface, float size, int halo);
    static KTCore::Path getImagePath(const char* typeface, float size, int halo, int page, int level);

    bool load(KTCore::Stream* stream, int mode) override;
    /// The description only; reading it also loads the page images from the cache.
    int serializeTo(KTCore::Stream* stream) const override;
    int serializeFrom(KTCore::Stream* stream) override;

    /// From kFirstCharacter to kLastCharacter.
    const Glyph& getGlyph(int character) const { return m_glyphs[character - kFirstCharacter]; }
    const std::vector<KTCore::ObjectRef<Texture>>& getPages() const { return m_pages; }
    const FontRasterizer::KerningTable& getKerning() const { return m_kerning; }
    const FontMetrics& getMetrics() const { return m_metrics; }
    /// In points, the halo included.
    float getSize() const { return m_size; }

private:
    float requestedSize() const { return m_size - float(2 * m_halo); }
    KTCore::Path imagePath(size_t page, int level) const;
    bool build(unsigned char flags);
    bool addTexture(KTCore::Image* image);
    bool addImage(KTCore::ObjectRef<KTCore::Image> image, unsigned char flags);
    bool loadPage();

    std::vector<KTCore::ObjectRef<Texture>> m_pages;
    std::array<Glyph, kLastCharacter - kFirstCharacter + 1> m_glyphs;
    FontRasterizer::KerningTable m_kerning;
    KTCore::String m_typeface;
    float m_size = 0;
    FontMetrics m_metrics;
    int m_halo = 0;
};

} // namespace KTRender3D
