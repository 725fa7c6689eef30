#include "app/screens/settings/form/SettingsLook.h"

#include "app/core/AppDelegate.h"

using namespace KTUI;

namespace SettingsLook {

float buttonInset(float inPortrait) {
    constexpr float kInLandscape = 50;
    return flow().isLandscape() ? kInLandscape : inPortrait;
}

void styleLabel(Label& label, const Font& font) {
    label.setFont(font);
    label.setTextColor(SettingsTextColor);
    label.setBackgroundColor(SettingsBGColor);
}

void styleButtonTitle(Button& button) {
    button.setBackgroundColor(SettingsBGColor);
    button.setFont(kButtonFont);
    button.setTitleColor(SettingsButtonTextColor);
    button.setTitleShadowColor(SettingsButtonTextShadowColor);
    button.titleLabel()->setShadowOffset({1, -1});
}

void stylePushButton(Button& button, float leftCap) {
    styleButtonTitle(button);
    button.setBackgroundImage(Image::named("button_blue_up.png"));
    button.setBackgroundImage(Image::named("button_blue_down.png"), Highlighted);
    button.stretchBackgroundImages(leftCap);
}

} // namespace SettingsLook
