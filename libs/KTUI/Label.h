#pragma once

#include "KTUI/Font.h"
#include "KTUI/Theme.h"
#include "KTUI/View.h"

namespace KTUI {

enum class VerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

/// Shows text: by default one white line, centred vertically and cut with an ellipsis. It takes no touches.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    virtual void setText(const std::string& text);
    const Font& font() const { return m_font; }
    virtual void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    virtual void setTextColor(Color color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    void setVerticalAlignment(VerticalAlignment alignment);
    /// 0 allows as many lines as fit.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreak lineBreak() const { return m_lineBreak; }
    void setLineBreak(LineBreak lineBreak);
    /// Lets the text shrink down to this size before it is cut; 0, the default, keeps the size.
    float minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(float size);
    Color shadowColor() const { return m_shadowColor; }
    void setShadowColor(Color color);
    Point shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Point offset);
    /// Takes everything above but the text from another label.
    void copyStyleFrom(const Label& other);

    /// Whether some of the text cannot be seen at the label's present size.
    bool isTruncated() const;

    Size sizeThatFits(Size limit) const override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    std::string shownText() const override { return m_text; }

private:
    template <typename Value>
    void change(Value& member, const Value& value);
    Font fittedFont(Size size) const;

    std::string m_text;
    Font m_font = Theme::kBodyFont;
    Color m_textColor = Theme::kText;
    Color m_shadowColor;
    Point m_shadowOffset{0, -1};
    TextAlignment m_alignment = TextAlignment::Left;
    VerticalAlignment m_verticalAlignment = VerticalAlignment::Center;
    LineBreak m_lineBreak = LineBreak::TruncateTail;
    int m_numberOfLines = 1;
    float m_minimumFontSize = 0;
};

} // namespace KTUI
