#pragma once

#include "KTUI/ImageView.h"
#include "app/screens/settings/form/SettingsLook.h"

/// A row of a settings form. It follows the form's width and chooses its own height. A row stores no setting and plays
/// no click: it tells its screen, whose actions may capture `this`.
class SettingsItem : public KTUI::View {
public:
    using Action = KTUI::Callback<void()>;

    explicit SettingsItem(const KTUI::Rect& frame = {});

    /// Places the row's parts for the present width and orientation, and may change its height.
    virtual void updateLayout() {}

protected:
    /// Makes the row one picture, `extraHeight` higher than the picture is, that grows inside `stretchedPart`.
    void showOnly(const std::string& imageName, const KTUI::Rect& stretchedPart, float extraHeight = 0);

    const std::shared_ptr<KTUI::ImageView> m_background;
};

/// The cap above the first row. In landscape it leaves room at the top of the page, less what a bar above its scroll
/// view already takes (the phone's, with the back button).
class SettingsItemTop : public SettingsItem {
public:
    explicit SettingsItemTop(const KTUI::Rect& frame = {});

    void updateLayout() override;
};

/// The cap below the last row.
class SettingsItemBottom : public SettingsItem {
public:
    explicit SettingsItemBottom(const KTUI::Rect& frame = {});
};

/// The gap between two sections.
class SettingsItemBreak : public SettingsItem {
public:
    explicit SettingsItemBreak(const KTUI::Rect& frame = {});
};

/// A thin line inside a section.
class SettingsItemHairline : public SettingsItem {
public:
    explicit SettingsItemHairline(const KTUI::Rect& frame = {});
};
