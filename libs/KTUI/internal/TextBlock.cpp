#include "KTUI/internal/TextBlock.h"

#include "KTUI/internal/Alignment.h"
#include "KTUI/internal/QtBridge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cstring>
#include <mutex>
#include <unordered_map>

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

/// Screens measure the same few texts over and over while they are laid out; so many shaped texts are kept before they
/// are all let go.
constexpr size_t kMostKeptShapes = 512;

template <class Value>
void appendBytes(std::string& key, Value value) {
    char bytes[sizeof(Value)];
    std::memcpy(bytes, &value, sizeof(Value));
    key.append(bytes, sizeof(Value));
}

std::string shapeKey(std::string_view text, const Font& font, Size limit, LineBreak lineBreak, int maxLines) {
    constexpr size_t kFixedPart = sizeof(Font::size) + sizeof(Font::weight) + sizeof(Font::italic) +
                                  2 * sizeof(Size::width) + sizeof(LineBreak) + sizeof(maxLines);
    std::string key;
    key.reserve(kFixedPart + text.size());
    appendBytes(key, font.size);
    appendBytes(key, font.weight);
    appendBytes(key, font.italic);
    appendBytes(key, limit.width);
    appendBytes(key, limit.height);
    appendBytes(key, lineBreak);
    appendBytes(key, maxLines);
    return key.append(text);
}

QString withoutTrailingSpace(QString text) {
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    return text;
}

} // namespace

TextBlock::TextBlock(std::string_view text, const Font& font, Size limit, LineBreak lineBreak, int maxLines)
    : m_font(toQt(font)) {
    // Texts are shared between threads, fonts are not: a font stays with the thread that made it.
    static std::mutex mutex;
    static std::unordered_map<std::string, Shape> shapes;
    std::string key = shapeKey(text, font, limit, lineBreak, maxLines);
    std::unique_lock lock(mutex);
    if (const auto found = shapes.find(key); found != shapes.end()) {
        m_shape = found->second;
        return;
    }
    lock.unlock();
    shape(text, font, limit, lineBreak, maxLines);
    lock.lock();
    if (shapes.size() >= kMostKeptShapes) {
        shapes.clear();
    }
    shapes.emplace(std::move(key), m_shape);
}

void TextBlock::shape(std::string_view text, const Font& font, Size limit, LineBreak lineBreak, int maxLines) {
    m_shape.lineHeight = font.lineHeight();
    if (text.empty()) {
        return;
    }
    const float room = std::clamp(limit.height, m_shape.lineHeight, kUnlimited);
    const int fitting = static_cast<int>(room / m_shape.lineHeight + kLineSlack);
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
        if (m_shape.lines.size() + 1 == maxLines) {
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
    m_shape.truncated = m_shape.lines.back().width > width;
    if (m_shape.truncated) {
        m_shape.lines.pop_back();
        addLine(QFontMetricsF(m_font).elidedText(text, elideMode(lineBreak), width));
        m_shape.lines.back().width = std::min(m_shape.lines.back().width, width - kWidthSlack);
    }
}

void TextBlock::addLine(const QString& text) {
    m_shape.lines.push_back({text, static_cast<float>(QFontMetricsF(m_font).horizontalAdvance(text))});
}

Size TextBlock::size() const {
    float width = 0;
    for (const Line& line : m_shape.lines) {
        width = std::max(width, line.width);
    }
    return {std::ceil(width), m_shape.lineHeight * static_cast<float>(m_shape.lines.size())};
}

void TextBlock::draw(Canvas& canvas, const Rect& rect, TextAlignment alignment, Color color) const {
    QPainter& painter = canvas.painter();
    painter.setFont(m_font);
    painter.setPen(toQt(color));
    const QFontMetricsF metrics(m_font);
    qreal baseline = rect.y + (m_shape.lineHeight - metrics.height()) / 2 + metrics.ascent();
    for (const Line& line : m_shape.lines) {
        const float indent = (rect.width - line.width) * shareBefore(alignment);
        painter.drawText(QPointF(rect.x + indent, baseline), line.text);
        baseline += m_shape.lineHeight;
    }
}

} // namespace KTUI
