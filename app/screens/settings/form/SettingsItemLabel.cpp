#include "app/screens/settings/form/SettingsItemLabel.h"

using namespace KTUI;
using namespace SettingsLook;

namespace {

constexpr float kTallestText = 750;

Size measure(const Label& label, float width) {
    return label.font().measure(label.text(), {width, kTallestText});
}

} // namespace

SettingsItemLabel::SettingsItemLabel(const Rect& frame)
    : SettingsItem(frame), m_label(add<Label>()), m_titleLabel(add<Label>()) {
    for (const auto& label : {m_label, m_titleLabel}) {
        styleLabel(*label);
        label->setLineBreak(LineBreak::WordWrap);
        label->setNumberOfLines(0);
    }
    setFontSize(kTextFont.size);
}

void SettingsItemLabel::setBold(bool bold) {
    m_label->setFont(bold ? Font::bold(fontSize()) : Font::regular(fontSize()));
}

void SettingsItemLabel::setFontSize(float size) {
    m_label->setFont(m_label->font().withSize(size));
    m_titleLabel->setFont(Font::bold(size));
}

void SettingsItemLabel::updateLayout() {
    Size titleSize;
    if (!title().empty()) {
        titleSize = measure(*m_titleLabel, width() - 2 * kMargin);
        // Wrapping drops a blank at the end, which is what parts the title from the text.
        titleSize.width = std::min(m_titleLabel->font().measure(title()).width, width() - 2 * kMargin);
    }
    m_titleLabel->setHidden(title().empty());
    m_titleLabel->setFrame({{kMargin, 0}, titleSize});

    const float x = kMargin + titleSize.width;
    const float textWidth = width() - kMargin - x;
    const float textHeight = text().empty() ? 0 : measure(*m_label, textWidth).height;
    m_label->setFrame({x, 0, textWidth, textHeight});
    setHeight(std::max(titleSize.height, textHeight) + kRowGap);
}
