#pragma once

#include "KTUI/Font.h"
#include "KTUI/View.h"

namespace KTUI {

class TableView;

/// A wheel of texts: the row that rests in the band across its middle is the selected one.
class Picker : public View {
public:
    explicit Picker(const Rect& frame = {});

    /// The user turned the wheel to another row or tapped one.
    Callback<void(int row)> onSelectRow;

    const std::vector<std::string>& rows() const { return m_rows; }
    void setRows(std::vector<std::string> rows);
    int selectedRow() const { return m_selectedRow; }
    /// Calls no callback.
    void selectRow(int row, bool animated = false);
    /// A text that is too wide shrinks down to `minimumSize`.
    void setRowStyle(const Font& font, float minimumSize, TextAlignment alignment);

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& bounds) override;

private:
    void userDidChoose(int row);
    void settle();

    std::shared_ptr<TableView> m_wheel;
    std::vector<std::string> m_rows;
    Font m_font;
    float m_minimumFontSize = 0;
    TextAlignment m_alignment = TextAlignment::Center;
    int m_selectedRow = 0;
};

} // namespace KTUI
