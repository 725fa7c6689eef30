#pragma once

#include "KTUI/Button.h"

/// An item of the main menu. When it is tall its picture stands over its title; when it is short and aligned to the
/// left, the picture is centred in what the title leaves. Its background stretches in the middle.
class MenuViewButton_ipad : public KTUI::Button {
public:
    using KTUI::Button::Button;

    void awakeFromLayout() override;
    KTUI::Rect imageRect(const KTUI::Rect& content) const override;
    KTUI::Rect titleRect(const KTUI::Rect& content) const override;

private:
    enum class Form { Usual, PictureOverTitle, PictureAfterTitle };

    Form formFor(const KTUI::Rect& content) const;
};
