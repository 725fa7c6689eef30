#include "KTRender3D/fonts/Font.h"

#include "KTCore/Errors.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/math/Math.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTRender3D/fonts/BinPack.h"

#include <limits>

namespace KTRender3D {
namespace {

using KTCore::adoptRef;
using KTCore::File;
using KTCore::Image;
using KTCore::Path;
using KTCore::String;
using KTCore::Vector2i;

constexpr std::uint32_t FontFileFourCC = KTCore::makeFourCC('K', 'T', 'F', 'N');
constexpr std::uint32_t kFileVersion = 8;
constexpr int kNoPage = -1;
constexpr int kMaxPageSide = 1024;
const char* const kCacheFolder = "fonts";

Path cachePath(const char* typeface, float size, int halo, const String& ending) {
    String name = String::formatted("%s/%s%g", kCacheFolder, typeface, size);
    if (halo != 0) {
        name += String::formatted("_%d", halo);
    }
    name += ending;
    return {File::Root::Caches, name.c_str()};
}

int powerOfTwoFor(float value) {
    return static_cast<int>(KTCore::Math::Integer::nextpow2(static_cast<unsigned>(std::ceil(value))));
}

/// The smallest page that is likely to hold that many cells.
Vector2i pageSize(int cellCount, const Vector2i& cell) {
    const Vector2i grid = cell * (int(std::sqrt(float(std::max(cellCount, 1))) + 1) + 1);
    const float area = float(grid.x) * float(grid.y);
    const float side = std::ceil(std::sqrt(area));
    const Vector2i square(powerOfTwoFor(side), powerOfTwoFor(area / side));

    Vector2i page(powerOfTwoFor(float(grid.x)), powerOfTwoFor(float(grid.y)));
    const float pageArea = float(page.x) * float(page.y);
    if (float(square.x) * float(square.y) < pageArea) {
        page = square;
    } else if (pageArea / 2 > area) {
        (page.x > page.y ? page.x : page.y) /= 2;
    }
    return {std::min(page.x, kMaxPageSide), std::min(page.y, kMaxPageSide)};
}

struct Survey {
    int cellCount = 0;
    Vector2i averageCell;
};

Survey survey(const FontRasterizer& rasterizer, int halo) {
    Survey result;
    Vector2i total;
    for (int character = Font::kFirstCharacter; character <= Font::kLastCharacter; ++character) {
        const auto [width, height] = rasterizer.getGlyphMetrics(character);
        if (width != 0 && height != 0) {
            total += {width, height};
            ++result.cellCount;
        }
    }
    if (result.cellCount != 0) {
        result.averageCell = total / result.cellCount + Vector2i(2 * halo, 2 * halo);
    }
    return result;
}

/// In the order of the description file.
template <class Glyph>
auto floatsOf(Glyph& glyph) {
    auto& box = glyph.textureBox;
    return std::array{&box.min.x,    &box.min.y,      &box.max.x,      &box.max.y,    &glyph.size.x,
                      &glyph.size.y, &glyph.offset.x, &glyph.offset.y, &glyph.advance};
}

bool readGlyph(KTCore::Stream& stream, Font::Glyph& glyph, int pageCount) {
    glyph = {};
    bool isRead = stream.readInt32(glyph.page) && glyph.page >= kNoPage && glyph.page < pageCount;
    for (float* field : floatsOf(glyph)) {
        isRead = isRead && (glyph.page == kNoPage || stream.readFloat(*field));
    }
    return isRead;
}

} // namespace

unsigned Font::makeKerningPair(unsigned short first, unsigned short second) {
    return unsigned{second} << std::numeric_limits<unsigned short>::digits | first;
}

Path Font::path(const char* typeface, float size, int halo) {
    return cachePath(typeface, size, halo, ".dat");
}

Path Font::getImagePath(const char* typeface, float size, int halo, int page, int level) {
    return cachePath(typeface, size, halo, String::formatted("_%d_%d.png", page, level));
}

Path Font::imagePath(size_t page, int level) const {
    return getImagePath(m_typeface.c_str(), requestedSize(), m_halo, int(page), level);
}

bool Font::load(KTCore::Stream*, int) {
    constexpr size_t kIgnoredCharacters = 2;
    constexpr float kHundredthsPerPoint = 100;
    KTCore::StringTokenizer fields(name() + strnlen(name(), kIgnoredCharacters), "_",
                                   KTCore::StringTokenizer::kSkipWhitespace);
    fields.skipToken();
    const String typeface = fields.readString();
    const float size = float(fields.readInt32()) / kHundredthsPerPoint;
    const auto flags = static_cast<unsigned char>(fields.readInt32());
    const int halo = flags & Halo ? fields.readInt32() : 0;
    if (!Path::isPlainFileName(typeface.view()) || size <= 0 || size > kMaxPageSide || halo < 0 ||
        halo > kMaxPageSide) {
        return false;
    }

    const Path description = path(typeface.c_str(), size, halo);
    if (File file; (flags & UseDiskCache) && file.openRead(description) == KTCore::ERROR_NONE &&
                   serializeFrom(&file) == KTCore::ERROR_NONE) {
        return true;
    }

    m_typeface = typeface;
    m_size = size + float(2 * halo);
    m_halo = halo;
    if (flags & UseDiskCache) {
        File::createDirectory(File::Root::Caches, kCacheFolder);
    }
    if (!build(flags)) {
        return false;
    }
    if (KTCore::AtomicFile file; (flags & UseDiskCache) && file.open(description) == KTCore::ERROR_NONE &&
                                 serializeTo(&file) == KTCore::ERROR_NONE) {
        file.commit();
    }
    return true;
}

bool Font::build(unsigned char flags) {
    m_pages.clear();
    m_kerning.clear();
    const FontRasterizer rasterizer(m_typeface.c_str(), requestedSize());
    const auto [cellCount, averageCell] = survey(rasterizer, m_halo);
    if (cellCount == 0) {
        return false;
    }

    Vector2i page = pageSize(cellCount, averageCell);
    auto image = adoptRef(FontRasterizer::createImage(page.x, page.y));
    BinPack packer(page.x, page.y);
    Vector2i position;
    for (int character = kFirstCharacter; character <= kLastCharacter; ++character) {
        const auto [width, height] = rasterizer.getGlyphMetrics(character);
        const Vector2i cell(width ? width + 2 * m_halo : 0, height ? height + 2 * m_halo : 0);
        if (cell.x != 0 && cell.y != 0) {
            KTCore::Bounds2i placed = packer.insert(cell.x, cell.y);
            if (placed.height() == 0) {
                if (!addImage(image, flags)) {
                    return false;
                }
                page = pageSize(cellCount - (character - kFirstCharacter) + 1, averageCell);
                image.consume(FontRasterizer::createImage(page.x, page.y));
                packer.init(page.x, page.y);
                placed = packer.insert(cell.x, cell.y);
            }
            if (placed.height() == 0) {
                return false;
            }
            position = placed.min;
            if (m_halo != 0) {
                rasterizer.rasterizeHaloGlyph(character, *image, position.x, position.y, m_halo);
            } else {
                rasterizer.rasterizeGlyph(character, *image, position.x, position.y);
            }
        }
        const auto fraction = [&page](const Vector2i& pixel) {
            return KTCore::Vector2f(float(pixel.x) / float(page.x), float(pixel.y) / float(page.y));
        };
        m_glyphs[character - kFirstCharacter] = {.textureBox = {fraction(position), fraction(position + cell)},
                                                 .size = {float(cell.x), float(cell.y)},
                                                 .advance = float(cell.x),
                                                 .page = int(m_pages.size())};
    }
    rasterizer.getKerningPairs(m_kerning);
    m_metrics = rasterizer.getMetrics();
    return addImage(image, flags);
}

bool Font::addTexture(Image* image) {
    const auto texture = adoptRef(Texture::create(assets(), image));
    if (texture) {
        m_pages.push_back(texture);
    }
    return texture;
}

bool Font::addImage(KTCore::ObjectRef<Image> image, unsigned char flags) {
    const size_t page = m_pages.size();
    if (!addTexture(image)) {
        return false;
    }
    for (int level = 0; image; ++level) {
        if (flags & UseDiskCache) {
            image->save(imagePath(page, level));
        }
        if (level > 0) {
            KTCore::ktObjectRelease(Texture::create(assets(), image.get(), m_pages.back(), level));
        }
        if (!(flags & MipMaps) || image->getWidth() * image->getHeight() == 1) {
            break;
        }
        image.consume(Image::create(image, image->getFormat(), std::max(image->getWidth() / 2, 1),
                                    std::max(image->getHeight() / 2, 1)));
    }
    return true;
}

bool Font::loadPage() {
    const size_t page = m_pages.size();
    if (!addTexture(adoptRef(Image::create(imagePath(page, 0))))) {
        return false;
    }
    for (int level = 1; const auto image = adoptRef(Image::create(imagePath(page, level))); ++level) {
        KTCore::ktObjectRelease(Texture::create(assets(), image.get(), m_pages.back(), level));
    }
    return true;
}

int Font::serializeTo(KTCore::Stream* stream) const {
    constexpr float kReserved = 0;
    bool isWritten = stream->writeUInt32(FontFileFourCC) && stream->writeUInt32(kFileVersion) &&
                     stream->writeString(m_typeface) && stream->writeFloat(m_size) && stream->writeFloat(kReserved) &&
                     stream->writeFloat(m_metrics.ascender) && stream->writeFloat(m_metrics.descender) &&
                     stream->writeInt32(m_halo) && stream->writeByte(static_cast<unsigned char>(m_pages.size()));
    for (const Glyph& glyph : m_glyphs) {
        isWritten = isWritten && stream->writeInt32(glyph.page);
        for (const float* field : floatsOf(glyph)) {
            isWritten = isWritten && (glyph.page == kNoPage || stream->writeFloat(*field));
        }
    }
    isWritten = isWritten && stream->writeUInt16(static_cast<unsigned short>(m_kerning.getCount()));
    for (const auto& [pair, kerning] : m_kerning) {
        isWritten = isWritten && stream->writeUInt32(pair) && stream->writeFloat(kerning);
    }
    return isWritten ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

int Font::serializeFrom(KTCore::Stream* stream) {
    float reserved = 0;
    unsigned char pageCount = 0;
    bool isRead = stream->readUInt32() == FontFileFourCC && stream->readUInt32() == kFileVersion &&
                  stream->readString(m_typeface) && Path::isPlainFileName(m_typeface.view()) &&
                  stream->readFloat(m_size) && stream->readFloat(reserved) && stream->readFloat(m_metrics.ascender) &&
                  stream->readFloat(m_metrics.descender) && stream->readInt32(m_halo) && m_halo >= 0 &&
                  m_halo <= kMaxPageSide && stream->readByte(pageCount);
    m_pages.clear();
    while (isRead && m_pages.size() < pageCount) {
        if (!loadPage()) {
            return KTCore::ERROR_FILE_ACCESS;
        }
    }
    for (Glyph& glyph : m_glyphs) {
        isRead = isRead && readGlyph(*stream, glyph, pageCount);
    }
    unsigned short pairCount = 0;
    isRead = isRead && stream->readUInt16(pairCount);
    m_kerning.clear();
    for (unsigned pair = 0; isRead && pairCount > 0; --pairCount) {
        isRead = stream->readUInt32(pair) && stream->readFloat(m_kerning[pair]);
    }
    return isRead ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

} // namespace KTRender3D
