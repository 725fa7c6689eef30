#include "KTUI/internal/TextEditor.h"

#include "KTUI/internal/Alignment.h"
#include "KTUI/internal/QtBridge.h"

#include <QPainter>
#include <QTextBoundaryFinder>

namespace KTUI {

namespace {

constexpr QChar kBullet(u'\u2022');
constexpr float kCaretWidth = 2;

int layoutCount = 0;

/// Steps over a whole character, however many code units it takes.
int neighbour(const QString& text, int position, bool forwards) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const auto next = static_cast<int>(forwards ? finder.toNextBoundary() : finder.toPreviousBoundary());
    return next < 0 ? position : next;
}

} // namespace

void TextEditor::setFormat(const Format& format) {
    if (std::exchange(m_format, format) != format) {
        m_layout.reset();
    }
}

QString TextEditor::shownText() const {
    return m_format.masked ? QString(m_text.size(), kBullet) : m_text;
}

void TextEditor::setText(const QString& text) {
    m_text = text;
    moveToEnd();
    setComposedText({});
}

void TextEditor::setComposedText(const QString& text) {
    m_composed = text;
    m_layout.reset();
}

QString TextEditor::selectedText() const {
    return m_text.mid(selectionStart(), selectionLength());
}

QString TextEditor::textWithSelectionReplaced(const QString& replacement) const {
    return QString(m_text).replace(selectionStart(), selectionLength(), replacement);
}

void TextEditor::replaceSelection(const QString& replacement) {
    const int caret = selectionStart() + static_cast<int>(replacement.size());
    setText(textWithSelectionReplaced(replacement));
    moveTo(caret, false);
}

void TextEditor::selectAll() {
    moveTo(0, false);
    moveTo(static_cast<int>(m_text.size()), true);
}

void TextEditor::collapseSelection(bool toEnd) {
    moveTo(selectionStart() + (toEnd ? selectionLength() : 0), false);
}

void TextEditor::moveTo(int position, bool selects) {
    m_caret = std::clamp(position, 0, static_cast<int>(m_text.size()));
    if (!selects) {
        m_anchor = m_caret;
    }
}

void TextEditor::moveCaret(Key key, bool selects) {
    // Only the moves by lines ask for the layout, which each edit leaves to be built afresh.
    switch (key) {
    case Key::Left:
    case Key::Right:
        if (hasSelection() && !selects) {
            collapseSelection(key == Key::Right);
        } else {
            moveTo(neighbour(m_text, m_caret, key == Key::Right), selects);
        }
        break;
    case Key::Up:
    case Key::Down: {
        const Rect caret = caretRect();
        placeCaret(caret.center() + Point(0, key == Key::Up ? -caret.height : caret.height), selects);
        break;
    }
    case Key::Home:
    case Key::End:
        placeCaret({key == Key::Home ? -kUnlimited : kUnlimited, caretRect().center().y}, selects);
        break;
    default:
        break;
    }
}

void TextEditor::placeCaret(Point point, bool selects) {
    const int line = static_cast<int>(std::floor(point.y / m_format.font.lineHeight()));
    moveTo(layout().lineAt(std::clamp(line, 0, layout().lineCount() - 1)).xToCursor(point.x), selects);
}

int TextEditor::layoutsMade() {
    return layoutCount;
}

QTextLayout& TextEditor::layout() {
    if (m_layout) {
        return *m_layout;
    }
    ++layoutCount;
    QString text = shownText().insert(m_caret, m_format.masked ? QString() : m_composed);
    m_layout = std::make_unique<QTextLayout>(text.replace(QChar::LineFeed, QChar::LineSeparator), toQt(m_format.font));
    const bool wraps = m_format.wrapWidth < kUnlimited;
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setUseDesignMetrics(true);
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(m_format.wrapWidth);
        const qreal indent =
            wraps ? (m_format.wrapWidth - line.naturalTextWidth()) * shareBefore(m_format.alignment) : 0;
        line.setPosition({indent, static_cast<float>(line.lineNumber()) * m_format.font.lineHeight()});
    }
    m_layout->endLayout();
    return *m_layout;
}

Size TextEditor::size() {
    const qreal width =
        m_format.wrapWidth < kUnlimited ? m_format.wrapWidth : layout().lineAt(0).naturalTextWidth() + kCaretWidth;
    return {width, static_cast<float>(layout().lineCount()) * m_format.font.lineHeight()};
}

Rect TextEditor::caretRect() {
    const int position = m_caret + (m_format.masked ? 0 : static_cast<int>(m_composed.size()));
    const QTextLine line = layout().lineForTextPosition(position);
    return line.isValid() ? Rect(line.cursorToX(position), line.y(), kCaretWidth, m_format.font.lineHeight()) : Rect();
}

void TextEditor::draw(Canvas& canvas, Point origin, Color color, bool showsSelection) {
    QList<QTextLayout::FormatRange> ranges;
    if (showsSelection && hasSelection()) {
        ranges.push_back({selectionStart(), selectionLength(), {}});
        ranges.back().format.setBackground(toQt(Theme::kAccent));
        ranges.back().format.setForeground(toQt(Theme::kText));
    } else if (!m_composed.isEmpty() && !m_format.masked) {
        ranges.push_back({m_caret, static_cast<int>(m_composed.size()), {}});
        ranges.back().format.setBackground(toQt(Theme::kDisabledText));
    }
    canvas.painter().setPen(toQt(color));
    layout().draw(&canvas.painter(), toQt(origin), ranges);
    if (showsSelection && !hasSelection()) {
        canvas.fillRect(caretRect().moved(origin), Theme::kAccent);
    }
}

} // namespace KTUI
