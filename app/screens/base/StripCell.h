#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/TableCell.h"

/// The base of the rows of menus and lists: black text on a light strip, which darkens under the finger. Their tables
/// take the style "list".
class StripCell : public KTUI::TableCell {
public:
    StripCell();

    /// An image view of a strip that stretches to any row.
    static std::shared_ptr<KTUI::ImageView> backgroundViewNamed(const std::string& name);

protected:
    static constexpr KTUI::Font kRowFont = KTUI::Font::bold(14);

    /// Marks the row whose screen is open beside the list.
    void showActiveStrip(bool active);
    /// The dark strips of the night, for rows that are read while driving. Their text must then be light.
    void useNightStrips(bool night);
    /// A black label in the content view that shrinks its text to fit.
    std::shared_ptr<KTUI::Label> addLabel(const KTUI::Font& font = kRowFont,
                                          KTUI::TextAlignment alignment = KTUI::TextAlignment::Left);
    /// The mark of a row that leads to another screen, and its place at the right edge.
    std::shared_ptr<KTUI::ImageView> addCaret();
    void placeCaret(KTUI::View& caret) const;

private:
    std::string stripName(const std::string& name) const;
    void showStrips();

    bool m_showsActiveStrip = false;
    bool m_night = false;
};
