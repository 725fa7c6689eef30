#pragma once

#include "KTUI/Canvas.h"
#include "KTUI/Input.h"

#include <QString>
#include <QTextLayout>

namespace KTUI {

/// Text with a caret and a selection, laid out for showing. Positions are in the coordinates of the text.
/// The layout is kept until the text, its format or the composed text changes; building it costs as much as the text
/// is long, so a caller asks for it (size, caret, drawing, moves by lines) once for a burst of edits, not after each.
/// Main thread only.
class TextEditor {
public:
    /// How often any editor has laid its text out, for tests.
    static int layoutsMade();

    struct Format {
        Font font;
        /// kUnlimited for one line.
        float wrapWidth = kUnlimited;
        TextAlignment alignment = TextAlignment::Left;
        bool masked = false;

        bool operator==(const Format&) const = default;
    };

    void setFormat(const Format& format);
    const QString& text() const { return m_text; }
    /// The text with bullets for a masked one.
    QString shownText() const;
    /// Puts the caret at the end.
    void setText(const QString& text);
    void setComposedText(const QString& text);
    bool isEmpty() const { return m_text.isEmpty() && m_composed.isEmpty(); }

    bool hasSelection() const { return m_anchor != m_caret; }
    QString selectedText() const;
    QString textWithSelectionReplaced(const QString& replacement) const;
    void replaceSelection(const QString& replacement);
    void selectAll();
    void moveToEnd() { moveTo(static_cast<int>(m_text.size()), false); }
    void collapseSelection(bool toEnd);
    /// For the arrow keys, Home and End; other keys are ignored.
    void moveCaret(Key key, bool selects);
    void placeCaret(Point point, bool selects);

    Size size();
    Rect caretRect();
    void draw(Canvas& canvas, Point origin, Color color, bool showsSelection);

private:
    QTextLayout& layout();
    int selectionStart() const { return std::min(m_anchor, m_caret); }
    int selectionLength() const { return std::abs(m_anchor - m_caret); }
    void moveTo(int position, bool selects);

    Format m_format;
    QString m_text;
    QString m_composed;
    int m_caret = 0;
    int m_anchor = 0;
    std::unique_ptr<QTextLayout> m_layout;
};

} // namespace KTUI
