#include "app/screens/base/StripCell.h"

#include "app/screens/base/Edition.h"
#include "app/screens/base/NightLook.h"

#include "KTUI/TableView.h"

using namespace KTUI;

namespace {

constexpr float kStripCap = 32;
constexpr float kCaretMargin = 7;
constexpr float kSmallestFontSize = 9;

} // namespace

StripCell::StripCell() : m_night(NightLook::isNight()) {
    showStrips();
}

void StripCell::didMoveToWindow() {
    if (!m_followsNightLook) {
        return;
    }
    // A row that was away while the look changed, in a screen kept for later, catches up as it comes back.
    NightLook::update();
    if (m_night != NightLook::isNight()) {
        setNeedsLayout();
    }
}

void StripCell::layoutSubviews() {
    TableCell::layoutSubviews();
    if (!m_followsNightLook) {
        return;
    }
    if (std::exchange(m_night, NightLook::isNight()) != m_night) {
        showStrips();
        for (const auto& label : m_labels) {
            label->setTextColor(NightLook::text());
        }
    }
    for (View* view = superview(); view; view = view->superview()) {
        if (auto* table = dynamic_cast<TableView*>(view)) {
            NightLook::dressTable(*table);
            break;
        }
    }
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
    m_followsNightLook = false;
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
    label->setTextColor(m_night ? Theme::kText : Color::black());
    label->setTextAlignment(alignment);
    label->setMinimumFontSize(kSmallestFontSize);
    m_labels.push_back(label);
    return label;
}

std::shared_ptr<ImageView> StripCell::addCaret() {
    return contentView()->add<ImageView>(Image::named("list_arrow.png"));
}

void StripCell::placeCaret(View& caret) const {
    const Size content = contentView()->size();
    caret.setOrigin({content.width - caret.width() - kCaretMargin, std::trunc((content.height - caret.height()) / 2)});
}
