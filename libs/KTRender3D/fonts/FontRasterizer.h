#pragma once

#include "KTCore/containers/Hash.h"
#include "KTCore/image/Image.h"
#include "KTPlatform/graphics/Typeface.h"

namespace KTRender3D {

/// In device pixels, as is everything here.
struct GlyphMetrics {
    int width = 0;
    int height = 0;
};

struct FontMetrics {
    float ascender = 0;
    float descender = 0;
};

/// Measures the characters of a typeface and draws them, in white, for a bitmap font.
/// Only ASCII has glyphs: a byte above it is no text on its own.
class FontRasterizer {
public:
    using KerningTable = KTCore::Hash<unsigned, float>;

    FontRasterizer(const char* typeface, float sizePoints);

    /// White and transparent, with one reference for the caller.
    static KTCore::Image* createImage(int width, int height);

    FontMetrics getMetrics() const;
    GlyphMetrics getGlyphMetrics(int character) const;
    /// Adds, for each pair, by how much it is wider than its two characters.
    void getKerningPairs(KerningTable& table) const;

    /// (x, y) is the cell's top-left corner in an image from createImage().
    void rasterizeGlyph(int character, KTCore::Image& image, int x, int y) const;
    /// Only the glow around the character, whose cell is larger by `halo` on every side.
    void rasterizeHaloGlyph(int character, KTCore::Image& image, int x, int y, int halo) const;

private:
    KTPlatform::Typeface m_typeface;
};

} // namespace KTRender3D
