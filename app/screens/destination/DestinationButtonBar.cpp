#include "app/screens/destination/DestinationButtonBar.h"

#include "app/core/AppDelegate.h"

#include <cmath>

namespace {

constexpr float kButtonHeight = 44;
constexpr float kLoneButtonsAcrossPhone = 2;
constexpr float kLoneButtonsAcrossTablet = 3;

} // namespace

void DestinationButtonBar::setButtons(const std::vector<ButtonPtr>& buttons) {
    removeAllSubviews();
    for (const ButtonPtr& button : buttons) {
        button->titleLabel()->setShadowOffset({1, -1});
        addSubview(button);
    }
    layoutSubviews();
}

void DestinationButtonBar::layoutSubviews() {
    const bool isLone = subviews().size() == 1;
    const float loneAcross = AppDelegate::isTablet() ? kLoneButtonsAcrossTablet : kLoneButtonsAcrossPhone;
    float x = 0;
    for (const KTUI::ViewPtr& button : subviews()) {
        const float buttonWidth = std::trunc(width() / (isLone ? loneAcross : static_cast<float>(subviews().size())));
        button->setFrame({isLone ? (width() - buttonWidth) / 2 : x, 0, buttonWidth, kButtonHeight});
        x += buttonWidth;
    }
}
