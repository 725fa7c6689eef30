#include "KTRender3D/fonts/FontRasterizer.h"

#include "KTCore/system/Console.h"
#include "KTPlatform/Device.h"
#include "KTRender3D/fonts/Font.h"

namespace KTRender3D {
namespace {

using KTCore::Color;
using KTCore::Image;
using Coverage = KTPlatform::Typeface::Coverage;

constexpr int kLastASCII = 127;
constexpr int kFull = Color::kMaxComponent;

std::string textOf(int character) {
    return character <= kLastASCII ? std::string(1, static_cast<char>(character)) : std::string();
}

void stamp(const Coverage& coverage, int alpha, Image& image, int left, int top) {
    for (int row = 0; row < std::min(coverage.height, image.getHeight() - top); ++row) {
        for (int column = 0; column < std::min(coverage.width, image.getWidth() - left); ++column) {
            const int added = coverage.values[row * coverage.width + column] * alpha / kFull;
            const int below = image.getPixel(left + column, top + row).getA();
            image.setPixel(left + column, top + row,
                           Color(kFull, kFull, kFull, added + below * (kFull - added) / kFull));
        }
    }
}

} // namespace

FontRasterizer::FontRasterizer(const char* typeface, float sizePoints)
    : m_typeface(typeface, KTPlatform::Device::isRetina() ? 2 * sizePoints : sizePoints) {}

Image* FontRasterizer::createImage(int width, int height) {
    return Image::create(Color(kFull, kFull, kFull, 0), width, height, Image::R8G8B8A8);
}

FontMetrics FontRasterizer::getMetrics() const {
    return {m_typeface.ascender(), m_typeface.descender()};
}

GlyphMetrics FontRasterizer::getGlyphMetrics(int character) const {
    const std::string text = textOf(character);
    return text.empty() ? GlyphMetrics() : GlyphMetrics{int(m_typeface.textWidth(text)), int(m_typeface.lineHeight())};
}

void FontRasterizer::getKerningPairs(KerningTable& table) const {
    std::vector<std::pair<int, int>> widths;
    for (int character = Font::kFirstCharacter; character <= kLastASCII; ++character) {
        if (const int width = getGlyphMetrics(character).width) {
            widths.emplace_back(character, width);
        }
    }
    for (const auto& [first, firstWidth] : widths) {
        for (const auto& [second, secondWidth] : widths) {
            const float kerning =
                m_typeface.textWidth(textOf(first) + textOf(second)) - float(firstWidth + secondWidth);
            if (kerning != 0) {
                table.set(Font::makeKerningPair(first, second), kerning);
            }
        }
    }
    KTCore::Console::print("App", "Kerning table size = %d", table.getCount());
}

void FontRasterizer::rasterizeGlyph(int character, Image& image, int x, int y) const {
    stamp(m_typeface.draw(textOf(character)), kFull, image, x, y);
}

void FontRasterizer::rasterizeHaloGlyph(int character, Image& image, int x, int y, int halo) const {
    constexpr float kInnermostAlpha = 192;
    const Coverage coverage = m_typeface.draw(textOf(character));
    const int span = 2 * halo;
    float strength = 0;
    for (int ring = 0; ring < halo; ++ring) {
        strength += 1.0f / float(halo);
        const int alpha = int(strength * kInnermostAlpha);
        for (int step = ring; step < span; ++step) {
            stamp(coverage, alpha, image, x + step, y + ring);
            stamp(coverage, alpha, image, x + span - ring, y + step);
            stamp(coverage, alpha, image, x + span - step, y + span - ring);
            stamp(coverage, alpha, image, x + ring, y + span - step);
        }
    }
}

} // namespace KTRender3D
