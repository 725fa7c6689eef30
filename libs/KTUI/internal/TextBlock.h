#pragma once

#include "KTUI/Canvas.h"

#include <QFont>
#include <QString>

#include <vector>

namespace KTUI {

/// A text broken into the lines that fit a size.
class TextBlock {
public:
    /// There is always room for one line. A `maxLines` of 0 sets no limit.
    TextBlock(std::string_view text, const Font& font, Size limit, LineBreak lineBreak, int maxLines = 0);

    Size size() const;
    bool isTruncated() const { return m_shape.truncated; }
    /// Draws from the top of the rectangle.
    void draw(Canvas& canvas, const Rect& rect, TextAlignment alignment, Color color) const;

private:
    struct Line {
        QString text;
        float width;
    };
    /// What the text, font, limit, line breaking and number of lines decide; every block of the same shares it.
    struct Shape {
        float lineHeight = 0;
        std::vector<Line> lines;
        bool truncated = false;
    };

    void shape(std::string_view text, const Font& font, Size limit, LineBreak lineBreak, int maxLines);

    void wrap(QString text, float width, size_t maxLines, LineBreak lineBreak);
    void addLastLine(QString text, float width, LineBreak lineBreak);
    void addLine(const QString& text);

    QFont m_font;
    Shape m_shape;
};

} // namespace KTUI
