#include "app/screens/settings/GeneralSettingsViewController.h"
#include "app/tablet/FlowController_ipad.h"

ScreenPtr FlowController_ipad::createSettingsPane() {
    return std::make_shared<GeneralSettingsViewController>();
}
