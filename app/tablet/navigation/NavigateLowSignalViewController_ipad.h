#pragma once

#include "app/screens/guidance/LowSignalDialog.h"

/// The tablet's low-signal dialog. It leaves the title bar free, and any button there cancels it.
class NavigateLowSignalViewController_ipad : public LowSignalDialog {
public:
    explicit NavigateLowSignalViewController_ipad(const GuidanceAttempt& attempt);

    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
};
