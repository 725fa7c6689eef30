#pragma once

#include "app/screens/guidance/LowSignalDialog.h"

/// The phone's low-signal dialog. It covers the whole screen, and in landscape has room for its buttons only.
class NavigateLowSignalViewController : public LowSignalDialog {
public:
    explicit NavigateLowSignalViewController(const GuidanceAttempt& attempt)
        : LowSignalDialog("NavigateLowSignalView", attempt, " ") {}
};
