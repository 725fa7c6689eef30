#include "app/tablet/FlowController_ipad.h"

#include "app/tablet/DisclaimerView2Controller_ipad.h"
#include "app/tablet/FindViewController_ipad.h"
#include "app/tablet/GoToViewController_ipad.h"
#include "app/tablet/MenuViewController_ipad.h"
#include "app/tablet/SettingsViewController_ipad.h"
#include "app/tablet/TitleViewController_ipad.h"
#include "app/tablet/navigation/NavigationViewController_ipad.h"
#include "app/tablet/panels/CompassViewController_ipad.h"
#include "app/tablet/panels/ManeuverListViewController_ipad.h"
#include "app/tablet/panels/ManeuverViewController_ipad.h"
#include "app/tablet/panels/StatusViewController_ipad.h"

std::shared_ptr<TitleViewControllerInterface> FlowController_ipad::createTitle() {
    return std::make_shared<TitleViewController_ipad>();
}

ScreenPtr FlowController_ipad::createRoot(Stack stack) {
    switch (stack) {
    case STACK_FIND:
        return std::make_shared<FindViewController_ipad>();
    case STACK_GOTO:
        return std::make_shared<GoToViewController_ipad>();
    case STACK_MAP:
        return std::make_shared<NavigationViewController_ipad>();
    case STACK_COMPASS:
        return std::make_shared<CompassViewController_ipad>();
    case STACK_LIST:
        return std::make_shared<ManeuverListViewController_ipad>();
    case STACK_STATUS:
        return std::make_shared<StatusViewController_ipad>();
    case STACK_MANEUVER:
        return std::make_shared<ManeuverViewController_ipad>();
    case STACK_SETTINGS:
        return std::make_shared<SettingsViewController_ipad>();
    default:
        return nullptr;
    }
}

std::shared_ptr<KTUI::ViewController> FlowController_ipad::createDisclaimer() {
    return std::make_shared<DisclaimerView2Controller_ipad>();
}

ScreenPtr FlowController_ipad::createExternalMap() {
    return std::make_shared<NavigationViewController_ipad>();
}

ScreenPtr FlowController_ipad::createMenu() {
    return std::make_shared<MenuViewController_ipad>();
}
