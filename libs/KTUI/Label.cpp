#include "KTUI/Label.h"

#include "KTUI/internal/Alignment.h"
#include "KTUI/internal/TextBlock.h"

namespace KTUI {

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

template <typename Value>
void Label::change(Value& member, const Value& value) {
    if (member != value) {
        member = value;
        setNeedsDisplay();
        contentSizeDidChange();
    }
}

void Label::setText(const std::string& text) {
    change(m_text, text);
}

void Label::setFont(const Font& font) {
    change(m_font, font);
}

void Label::setTextColor(Color color) {
    change(m_textColor, color);
}

void Label::setTextAlignment(TextAlignment alignment) {
    change(m_alignment, alignment);
}

void Label::setVerticalAlignment(VerticalAlignment alignment) {
    change(m_verticalAlignment, alignment);
}

void Label::setNumberOfLines(int lines) {
    change(m_numberOfLines, lines);
}

void Label::setLineBreak(LineBreak lineBreak) {
    change(m_lineBreak, lineBreak);
}

void Label::setMinimumFontSize(float size) {
    change(m_minimumFontSize, size);
}

void Label::setShadowColor(Color color) {
    change(m_shadowColor, color);
}

void Label::setShadowOffset(Point offset) {
    change(m_shadowOffset, offset);
}

void Label::copyStyleFrom(const Label& other) {
    setFont(other.m_font);
    setTextColor(other.m_textColor);
    setTextAlignment(other.m_alignment);
    setVerticalAlignment(other.m_verticalAlignment);
    setNumberOfLines(other.m_numberOfLines);
    setLineBreak(other.m_lineBreak);
    setMinimumFontSize(other.m_minimumFontSize);
    setShadowColor(other.m_shadowColor);
    setShadowOffset(other.m_shadowOffset);
}

Font Label::fittedFont(Size size) const {
    Font font = m_font;
    while (m_minimumFontSize > 0 && font.size > m_minimumFontSize &&
           TextBlock(m_text, font, size, m_lineBreak, m_numberOfLines).isTruncated()) {
        font.size = std::max(m_minimumFontSize, font.size - 1);
    }
    return font;
}

bool Label::isTruncated() const {
    return TextBlock(m_text, fittedFont(size()), size(), m_lineBreak, m_numberOfLines).isTruncated();
}

Size Label::sizeThatFits(Size limit) const {
    if (m_numberOfLines == 1) {
        return m_font.measure(m_text);
    }
    return TextBlock(m_text, m_font, limit, m_lineBreak, m_numberOfLines).size();
}

void Label::draw(Canvas& canvas, const Rect& bounds) {
    const TextBlock block(m_text, fittedFont(bounds.size()), bounds.size(), m_lineBreak, m_numberOfLines);
    const Rect place = bounds.moved({0, (bounds.height - block.size().height) * shareBefore(m_verticalAlignment)});
    if (!m_shadowColor.isClear()) {
        block.draw(canvas, place.moved(m_shadowOffset), m_alignment, m_shadowColor);
    }
    block.draw(canvas, place, m_alignment, m_textColor);
}

} // namespace KTUI
