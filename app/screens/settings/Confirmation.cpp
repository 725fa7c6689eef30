#include "app/screens/settings/Confirmation.h"

#include "KTUI/Alert.h"
#include "app/core/Strings.h"

namespace {

constexpr int kConfirmingButton = 1;

void ask(const std::string& message, const std::string& button, int stopButton, const KTUI::Owner* owner,
         KTUI::Callback<void()> onConfirmed) {
    const auto alert =
        std::make_shared<KTUI::Alert>("", message, std::vector<std::string>{getString("Cancel"), button});
    alert->setStopButton(stopButton);
    alert->onClick = [onConfirmed = std::move(onConfirmed)](int pressed) {
        if (pressed == kConfirmingButton) {
            onConfirmed();
        }
    };
    alert->show(owner);
}

} // namespace

void askToConfirm(const std::string& message, const std::string& button, const KTUI::Owner* owner,
                  KTUI::Callback<void()> onConfirmed) {
    ask(message, button, KTUI::Dialog::kNoButton, owner, std::move(onConfirmed));
}

void askToConfirmStop(const std::string& message, const std::string& button, const KTUI::Owner* owner,
                      KTUI::Callback<void()> onConfirmed) {
    ask(message, button, kConfirmingButton, owner, std::move(onConfirmed));
}
