#include "app/tablet/FlowController_ipad.h"

ScreenPtr FlowController_ipad::createSettingsPane() {
    return nullptr;
}
