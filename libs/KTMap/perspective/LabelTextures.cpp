#include "KTMap/perspective/LabelTextures.h"

#include "KTUI/Canvas.h"

#include <cmath>
#include <utility>

namespace KTNav {
namespace {

using KTCore::Image;

TextureRef drawText(const char* text, const KTUI::Font& font, const ShieldInfo& colors) {
    const KTUI::Size measured = font.measure(text);
    const KTUI::Size size(std::floor(measured.width), std::floor(measured.height));
    if (size.isEmpty()) {
        return nullptr;
    }
    KTUI::Canvas canvas(size);
    canvas.fillRect({{}, size}, KTUI::Color::rgba(colors.m_backColor.getRaw()));
    canvas.drawText(text, KTUI::Point(), font, KTUI::Color::rgba(colors.m_foreColor.getRaw()));

    KTUI::Bitmap bitmap = canvas.bitmap();
    const auto image = KTCore::adoptRef(Image::create(bitmap.rgba.data(), bitmap.width, bitmap.height, Image::R8G8B8A8,
                                                      KTUI::Bitmap::kBytesPerPixel, false));
    image->set_alpha_mode(Image::Premultiplied);
    return KTCore::adoptRef(KTRender3D::Texture::create(nullptr, image.get()));
}

} // namespace

void LabelTextures::setScale(float scale) {
    if (std::exchange(m_scale, scale) != scale) {
        m_cache.clear();
    }
}

std::optional<LabelPictures> LabelTextures::createLabel(const Street::Name& name) {
    const ShieldInfo& shield = m_style.shield(name.shield);
    const char* text = name.name.c_str();
    const KTUI::Font* font = &m_style.signFont;
    if (name.isExitNumber()) {
        font = &m_style.exitFont;
    } else if (shield.m_texture) {
        text = name.shieldText.c_str();
        font = &m_style.shieldFont;
    }

    const KTCore::StringIgnoreCase key(
        KTCore::String::formatted("%03d%d%s", static_cast<int>(name.shield), name.isExitNumber(), text).c_str());
    TextureRef texture = m_cache.find(key);
    if (!texture) {
        texture = drawText(text, m_scale == 1 ? *font : font->withSize(font->size * m_scale), shield);
        if (!texture) {
            return std::nullopt;
        }
        m_cache.add(key, texture);
    }
    const bool showsBusiness = name.isBusiness() && shield.m_textureBusiness;
    return LabelPictures{texture, showsBusiness ? shield.m_textureBusiness : shield.m_texture};
}

} // namespace KTNav
