#pragma once

#include "KTUI/Outlet.h"
#include "app/screens/settings/form/SettingsItem.h"

/// A centred, underlined link. A tap clicks and opens its address outside the application.
class SettingsItemLink : public SettingsItem {
public:
    explicit SettingsItemLink(const KTUI::Rect& frame = {});

    std::string linkText() const { return m_button->title(); }
    void setLinkText(const std::string& text) { m_button->setTitle(text); }
    const std::string& linkURL() const { return m_linkURL; }
    void setLinkURL(const std::string& url) { m_linkURL = url; }

    void updateLayout() override;

private:
    void linkAction();

    KTUI::Outlet<KTUI::View> m_view{this, "view"};
    KTUI::Outlet<KTUI::Button> m_button{this, "button"};
    KTUI::Outlet<KTUI::View> m_underline{this, "underline"};
    std::string m_linkURL;
};
