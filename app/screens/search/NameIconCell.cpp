#include "app/screens/search/NameIconCell.h"

#include "app/screens/base/Edition.h"

using namespace KTUI;

namespace {

constexpr float kMargin = 10;
constexpr float kIconColumnWidth = 36;
constexpr float kCaretColumnWidth = 30;
constexpr float kDogEarWidth = 40;

} // namespace

NameIconCell::NameIconCell(bool withArrow)
    : m_nameLabel(addLabel()), m_iconImage(contentView()->add<ImageView>()),
      m_caretImage(withArrow ? addCaret() : nullptr) {}

void NameIconCell::setIcon(const Image& icon) {
    m_iconImage->setImage(icon);
    m_iconImage->setTint(icon.isPlainIcon() ? std::optional(Theme::kPrimary) : std::nullopt);
    setNeedsLayout();
}

void NameIconCell::setAdjustForDogEars(bool adjust) {
    m_adjustForDogEars = adjust;
    setNeedsLayout();
}

void NameIconCell::setSelected(bool selected, bool) {
    showActiveStrip(selected && m_highlightLastSelected);
}

void NameIconCell::layoutSubviews() {
    StripCell::layoutSubviews();
    const Size content = contentView()->size();
    const Size icon = m_iconImage->image().size();
    const Point iconOrigin(std::trunc((kIconColumnWidth - icon.width) / 2) + kMargin,
                           std::trunc((content.height - icon.height) / 2));
    m_iconImage->setFrame({iconOrigin, icon});

    const float left = m_iconImage->image() ? kMargin + kIconColumnWidth + kMargin : kMargin;
    const float right = m_caretImage ? kCaretColumnWidth : kMargin;
    m_nameLabel->setFrame({left, 0, content.width - left - right, content.height});
    if (m_caretImage) {
        placeCaret(*m_caretImage);
    }
    performAdjustmentForDogEars();
}

void NameIconCell::performAdjustmentForDogEars() {
    if (!m_adjustForDogEars || !isPhoneLandscape()) {
        return;
    }
    m_iconImage->setX(m_iconImage->frame().x + kDogEarWidth);
    m_nameLabel->setX(m_nameLabel->frame().x + kDogEarWidth);
    if (m_caretImage) {
        m_caretImage->setX(m_caretImage->frame().x - kDogEarWidth);
    }
}
