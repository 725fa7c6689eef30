#pragma once

#include "app/screens/settings/form/SettingsItem.h"

/// A paragraph, with an optional bold lead-in at its left. It is as high as its text; after a change, have the form
/// lay out again.
class SettingsItemLabel : public SettingsItem {
public:
    explicit SettingsItemLabel(const KTUI::Rect& frame = {});

    const std::string& text() const { return m_label->text(); }
    void setText(const std::string& text) { m_label->setText(text); }
    const std::string& title() const { return m_titleLabel->text(); }
    void setTitle(const std::string& title) { m_titleLabel->setText(title); }

    KTUI::TextAlignment alignment() const { return m_label->textAlignment(); }
    void setAlignment(KTUI::TextAlignment alignment) { m_label->setTextAlignment(alignment); }
    void setCenter(bool center) { setAlignment(center ? KTUI::TextAlignment::Center : KTUI::TextAlignment::Left); }
    KTUI::TextAlignment titleAlignment() const { return m_titleLabel->textAlignment(); }
    void setTitleAlignment(KTUI::TextAlignment alignment) { m_titleLabel->setTextAlignment(alignment); }

    bool bold() const { return m_label->font().weight == KTUI::Font::Weight::Bold; }
    void setBold(bool bold);
    float fontSize() const { return m_label->font().size; }
    void setFontSize(float size);

    void updateLayout() override;

private:
    const std::shared_ptr<KTUI::Label> m_label;
    const std::shared_ptr<KTUI::Label> m_titleLabel;
};
