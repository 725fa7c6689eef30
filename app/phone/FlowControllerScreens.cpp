#include "app/phone/FlowController.h"

#include "app/phone/TitleViewController.h"
#include "app/phone/map/MapViewController.h"
#include "app/phone/menus/FindViewController.h"
#include "app/phone/menus/GoToViewController.h"
#include "app/phone/menus/MenuViewController.h"
#include "app/phone/menus/SettingsViewController.h"
#include "app/phone/status/StatusViewController.h"
#include "app/screens/base/DisclaimerViewController.h"

std::shared_ptr<TitleViewControllerInterface> FlowController::createTitle() {
    return std::make_shared<TitleViewController>();
}

ScreenPtr FlowController::createRoot(Stack stack) {
    switch (stack) {
    case STACK_FIND:
        return std::make_shared<FindViewController>();
    case STACK_GOTO:
        return std::make_shared<GoToViewController>();
    case STACK_MAP:
        return std::make_shared<MapViewController>();
    case STACK_STATUS:
        return std::make_shared<StatusViewController>();
    case STACK_SETTINGS:
        return std::make_shared<SettingsViewController>();
    default:
        return nullptr;
    }
}

std::shared_ptr<KTUI::ViewController> FlowController::createDisclaimer() {
    return std::make_shared<DisclaimerViewController>();
}

ScreenPtr FlowController::createExternalMap() {
    return std::make_shared<MapViewController>(MapViewController::Role::External);
}

ScreenPtr FlowController::createMenu() {
    return std::make_shared<MenuViewController>();
}
