#pragma once

#include "app/screens/base/StripCell.h"

/// A recorded trip: its destination and its date. It never looks selected.
class LogCell : public StripCell {
public:
    LogCell();

    void setDestinationName(const std::string& name) { m_destinationLabel->setText(name); }
    void setDate(const std::string& date) { m_dateLabel->setText(date); }

    void setSelected(bool /*selected*/, bool /*animated*/) override {}
    void layoutSubviews() override;

private:
    static constexpr KTUI::Font kFont = KTUI::Font::bold(13);

    const std::shared_ptr<KTUI::Label> m_destinationLabel = addLabel(kFont);
    const std::shared_ptr<KTUI::Label> m_dateLabel = addLabel(kFont, KTUI::TextAlignment::Right);
    const std::shared_ptr<KTUI::ImageView> m_caretImage = addCaret();
};
