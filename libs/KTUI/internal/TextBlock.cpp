#include "KTUI/internal/TextBlock.h"

#include "KTUI/internal/Alignment.h"
#include "KTUI/internal/QtBridge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace KTUI {

namespace {

/// A last line may lose this share of its height, which is mostly room for descenders.
constexpr float kLineSlack = 0.15F;
/// Forgives the rounding of a width that was measured before.
constexpr float kWidthSlack = 0.05F;

Qt::TextElideMode elideMode(LineBreak lineBreak) {
    switch (lineBreak) {
    case LineBreak::Clip:
        return Qt::ElideNone;
    case LineBreak::TruncateHead:
        return Qt::ElideLeft;
    case LineBreak::TruncateMiddle:
        return Qt::ElideMiddle;
    default:
        return Qt::ElideRight;
    }
}

QString withoutTrailingSpace(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text;
}

} // namespace

TextBlock::TextBlock(std::string_view text, const Font& font, Size limit, LineBreak lineBreak, int maxLines)
    : m_font(toQt(font)), m_lineHeight(font.lineHeight()) {
    if (text.empty()) {
        return;
    }
    const float room = std::clamp(limit.height, m_lineHeight, kUnlimited);
    const int fitting = static_cast<int>(room / m_lineHeight + kLineSlack);
    const int lines = maxLines > 0 ? std::min(maxLines, fitting) : fitting;
    wrap(toQt(text), std::clamp(limit.width, 0.0F, kUnlimited) + kWidthSlack, lines, lineBreak);
}

void TextBlock::wrap(QString text, float width, size_t maxLines, LineBreak lineBreak) {
    if (maxLines == 1) {
        addLastLine(text, width, lineBreak);
        return;
    }
    text.replace(QChar::LineFeed, QChar::LineSeparator);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(lineBreak == LineBreak::CharacterWrap ? QTextOption::WrapAnywhere
                                                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, m_font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (m_lines.size() + 1 == maxLines) {
            addLastLine(text.mid(line.textStart()), width, lineBreak);
            break;
        }
        line.setLineWidth(width);
        addLine(withoutTrailingSpace(text.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
}

void TextBlock::addLastLine(QString text, float width, LineBreak lineBreak) {
    text.replace(QChar::LineFeed, QChar::Space).replace(QChar::LineSeparator, QChar::Space);
    addLine(text);
    m_truncated = m_lines.back().width > width;
    if (m_truncated) {
        m_lines.pop_back();
        addLine(QFontMetricsF(m_font).elidedText(text, elideMode(lineBreak), width));
        m_lines.back().width = std::min(m_lines.back().width, width - kWidthSlack);
    }
}

void TextBlock::addLine(const QString& text) {
    m_lines.push_back({text, static_cast<float>(QFontMetricsF(m_font).horizontalAdvance(text))});
}

Size TextBlock::size() const {
    float width = 0;
    for (const Line& line : m_lines) {
        width = std::max(width, line.width);
    }
    return {std::ceil(width), m_lineHeight * static_cast<float>(m_lines.size())};
}

void TextBlock::draw(Canvas& canvas, const Rect& rect, TextAlignment alignment, Color color) const {
    QPainter& painter = canvas.painter();
    painter.setFont(m_font);
    painter.setPen(toQt(color));
    const QFontMetricsF metrics(m_font);
    qreal baseline = rect.y + (m_lineHeight - metrics.height()) / 2 + metrics.ascent();
    for (const Line& line : m_lines) {
        const float indent = (rect.width - line.width) * shareBefore(alignment);
        painter.drawText(QPointF(rect.x + indent, baseline), line.text);
        baseline += m_lineHeight;
    }
}

} // namespace KTUI
