#pragma once

#include "app/screens/base/StripCell.h"

/// The row of menus and completion lists: an optional icon, one line of text and an optional caret.
class NameIconCell : public StripCell {
public:
    explicit NameIconCell(bool withArrow = false);

    void setText(const std::string& text) { m_nameLabel->setText(text); }
    /// Without an image the text starts at the margin. A glyph with no colour of its own takes the accent.
    void setIcon(const KTUI::Image& icon);
    /// Keeps the content clear of the phone's corner buttons in landscape.
    bool adjustForDogEars() const { return m_adjustForDogEars; }
    void setAdjustForDogEars(bool adjust);
    /// Whether the row shows that it is selected.
    bool highlightLastSelected() const { return m_highlightLastSelected; }
    void setHighlightLastSelected(bool highlight) { m_highlightLastSelected = highlight; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    void performAdjustmentForDogEars();

    std::shared_ptr<KTUI::Label> m_nameLabel;
    std::shared_ptr<KTUI::ImageView> m_iconImage;
    /// Null without an arrow.
    std::shared_ptr<KTUI::ImageView> m_caretImage;
    bool m_adjustForDogEars = false;
    bool m_highlightLastSelected = false;
};
