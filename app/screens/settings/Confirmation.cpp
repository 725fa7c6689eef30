#include "app/screens/settings/Confirmation.h"

#include "KTUI/Alert.h"
#include "app/core/Strings.h"

void askToConfirm(const std::string& message, const std::string& button, const KTUI::Owner* owner,
                  KTUI::Callback<void()> onConfirmed) {
    constexpr int kConfirmingButton = 1;
    KTUI::Alert::present("", message, {getString("Cancel"), button}, owner,
                         [onConfirmed = std::move(onConfirmed)](int pressed) {
                             if (pressed == kConfirmingButton) {
                                 onConfirmed();
                             }
                         });
}
