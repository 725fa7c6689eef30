#include "KTUI/Picker.h"

#include "KTUI/Canvas.h"
#include "KTUI/TableView.h"

namespace KTUI {

Picker::Picker(const Rect& frame) : View(frame), m_wheel(add<TableView>()), m_font(Theme::kTitleFont) {
    m_wheel->setOwner(this);
    m_wheel->setSeparatorColor(Color::clear());
    m_wheel->setShowsScrollIndicators(false);
    m_wheel->rowCount = [this] { return static_cast<int>(m_rows.size()); };
    m_wheel->cellForRow = [this](int row) {
        const auto cell = m_wheel->dequeue("row");
        const auto& label = cell->textLabel();
        cell->setShowsSelection(false);
        label->setText(m_rows[static_cast<size_t>(row)]);
        label->setFont(m_font);
        label->setMinimumFontSize(m_minimumFontSize);
        label->setTextAlignment(m_alignment);
        label->setTextColor(row == m_selectedRow ? Theme::kText : Theme::kSecondaryText);
        return cell;
    };
    m_wheel->onSelectRow = [this](int row) { userDidChoose(row); };
    m_wheel->onDidEndDecelerating = [this] { settle(); };
    m_wheel->onDidEndDragging = [this](bool willDecelerate) {
        if (!willDecelerate) {
            settle();
        }
    };
}

void Picker::setRows(std::vector<std::string> rows) {
    m_rows = std::move(rows);
    selectRow(m_selectedRow);
}

void Picker::selectRow(int row, bool animated) {
    m_selectedRow = std::max(0, std::min(row, static_cast<int>(m_rows.size()) - 1));
    m_wheel->reloadData();
    m_wheel->scrollToRow(m_selectedRow, ScrollPosition::Middle, animated);
}

void Picker::setRowStyle(const Font& font, float minimumSize, TextAlignment alignment) {
    m_font = font;
    m_minimumFontSize = minimumSize;
    m_alignment = alignment;
    m_wheel->reloadData();
}

void Picker::userDidChoose(int row) {
    const int old = m_selectedRow;
    selectRow(row, true);
    if (m_selectedRow != old) {
        notify(onSelectRow, m_selectedRow);
    }
}

void Picker::settle() {
    const float position = (m_wheel->contentOffset().y + m_wheel->contentInsets().top) / m_wheel->rowHeight();
    userDidChoose(static_cast<int>(std::lround(position)));
}

void Picker::layoutSubviews() {
    const float margin = std::max(0.0F, (height() - m_wheel->rowHeight()) / 2);
    m_wheel->setFrame(bounds().inset(Theme::kGrid, 0));
    m_wheel->setContentInsets({margin, 0, margin, 0});
    selectRow(m_selectedRow);
}

void Picker::draw(Canvas& canvas, const Rect& bounds) {
    const Rect band = Rect::around(bounds.center(), {bounds.width - 2 * Theme::kGrid, m_wheel->rowHeight()});
    canvas.fillRect(band, Theme::kControl, Theme::kCornerRadius);
}

} // namespace KTUI
