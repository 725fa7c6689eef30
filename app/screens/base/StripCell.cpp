#include "app/screens/base/StripCell.h"

#include "app/screens/base/Edition.h"

using namespace KTUI;

namespace {

constexpr float kStripCap = 32;
constexpr float kCaretMargin = 7;
constexpr float kSmallestFontSize = 9;

} // namespace

StripCell::StripCell() {
    showStrips();
}

std::shared_ptr<ImageView> StripCell::backgroundViewNamed(const std::string& name) {
    return std::make_shared<ImageView>(Image::named(name).stretchable(kStripCap, kStripCap));
}

void StripCell::showActiveStrip(bool active) {
    if (std::exchange(m_showsActiveStrip, active) != active) {
        showStrips();
    }
}

void StripCell::useNightStrips(bool night) {
    if (std::exchange(m_night, night) != night) {
        showStrips();
    }
}

std::string StripCell::stripName(const std::string& name) const {
    return editionName(m_night ? name + "_night" : name);
}

void StripCell::showStrips() {
    setBackgroundView(backgroundViewNamed(stripName(m_showsActiveStrip ? "list_strip_active" : "list_strip")));
    setSelectedBackgroundView(backgroundViewNamed(stripName("list_strip_on")));
}

std::shared_ptr<Label> StripCell::addLabel(const Font& font, TextAlignment alignment) {
    const auto label = contentView()->add<Label>();
    label->setFont(font);
    label->setTextColor(Color::black());
    label->setTextAlignment(alignment);
    label->setMinimumFontSize(kSmallestFontSize);
    return label;
}

std::shared_ptr<ImageView> StripCell::addCaret() {
    return contentView()->add<ImageView>(Image::named("list_arrow.png"));
}

void StripCell::placeCaret(View& caret) const {
    const Size content = contentView()->size();
    caret.setOrigin({content.width - caret.width() - kCaretMargin, std::trunc((content.height - caret.height()) / 2)});
}
