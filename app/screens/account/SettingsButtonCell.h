#pragma once

#include "KTUI/Button.h"
#include "KTUI/Label.h"
#include "KTUI/TableCell.h"

/// The row of one of the account's devices. Its Remove button asks the user, and then has the account client remove
/// the device. The row never looks selected.
class SettingsButtonCell : public KTUI::TableCell {
public:
    explicit SettingsButtonCell(const std::string& backgroundImageName);

    void setText(const std::string& text) { m_nameLabel->setText(text); }
    /// The device that Remove names to the service.
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    void setButton(bool haveButton) { m_deleteButton->setHidden(!haveButton); }

    void setSelected(bool /*selected*/, bool /*animated*/) override {}
    void setHighlighted(bool /*highlighted*/, bool /*animated*/) override {}
    void layoutSubviews() override;

private:
    void deleteAction();

    const std::shared_ptr<KTUI::Label> m_nameLabel;
    const std::shared_ptr<KTUI::Button> m_deleteButton;
    std::string m_identifier;
};
