#pragma once

#include "KTUI/ImageView.h"
#include "KTUI/Label.h"
#include "KTUI/TableCell.h"

/// The base of the rows of menus and lists: black text on a light strip, which darkens under the finger. Their tables
/// take the style "list". At night the rows and their table turn dark with light text, as the map does.
class StripCell : public KTUI::TableCell {
public:
    StripCell();

    void layoutSubviews() override;
    void didMoveToWindow() override;

    /// An image view of a strip that stretches to any row.
    static std::shared_ptr<KTUI::ImageView> backgroundViewNamed(const std::string& name);

protected:
    static constexpr KTUI::Font kRowFont = KTUI::Font::bold(14);

    /// Marks the row whose screen is open beside the list.
    void showActiveStrip(bool active);
    /// For rows whose screen keeps a look of its own rather than that of the main map: the dark strips of the night,
    /// or the light ones. Their text must then match.
    void useNightStrips(bool night);
    /// Whether the row wears its night look.
    bool isNight() const { return m_night; }
    /// A label in the content view that shrinks its text to fit, black by day and white at night.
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
    bool m_followsNightLook = true;
    std::vector<std::shared_ptr<KTUI::Label>> m_labels;
};
