#include "app/tablet/navigation/NavigateLowSignalViewController_ipad.h"

#include "app/stores/AppEvents.h"

NavigateLowSignalViewController_ipad::NavigateLowSignalViewController_ipad(const GuidanceAttempt& attempt)
    : LowSignalDialog("NavigateLowSignalView", attempt, "\n") {}

void NavigateLowSignalViewController_ipad::viewDidLoad() {
    LowSignalDialog::viewDidLoad();
    subscribe({EVENT_TITLE_BAR_ACTION});
}

void NavigateLowSignalViewController_ipad::onEvent(int event, long, long) {
    if (event == EVENT_TITLE_BAR_ACTION) {
        cancelAction();
    }
}
