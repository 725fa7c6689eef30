#pragma once

#include "KTUI/Dialog.h"

namespace KTUI {

/// A message in the middle of the window. Button 0 is the cancel button.
class Alert : public Dialog {
public:
    Alert(std::string title, std::string message, std::vector<std::string> buttons);

    /// Makes and shows an alert in one step; `onClick` is skipped once `owner` has gone.
    static std::shared_ptr<Alert> present(const std::string& title, const std::string& message,
                                          std::vector<std::string> buttons = {"OK"}, const Owner* owner = nullptr,
                                          Callback<void(int button)> onClick = {});

    void layoutSubviews() override;

protected:
    bool putsButtonsSideBySide() const override;

private:
    float cardWidth() const;
};

using AlertPtr = std::shared_ptr<Alert>;

} // namespace KTUI
