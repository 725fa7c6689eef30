#include "app/tablet/FlowController_ipad.h"
#include "app/tablet/navigation/NavigateLowSignalViewController_ipad.h"
#include "app/tablet/navigation/NavigationViewController_ipad.h"
#include "app/tablet/panels/NavigateOptionsViewController_ipad.h"

void FlowController_ipad::openNavigateOptions(Destination* destination) {
    if (destination) {
        push<NavigateOptionsViewController_ipad>(destination);
    }
}

void FlowController_ipad::openTrafficMap() {
    pushController(NavigationViewController_ipad::createTrafficMap(), Transition::Push);
}

void FlowController_ipad::openZibZibDestinationTool() {
    pushController(NavigationViewController_ipad::createPicker(), Transition::Push);
}

void FlowController_ipad::openZibZibDestinationToolAtPoint(const KTNav::GeoPoint& point) {
    pushController(NavigationViewController_ipad::createPicker(point), Transition::Push);
}

void FlowController_ipad::openLowSignalNavigationWarning(const GuidanceAttempt& attempt) {
    std::make_shared<NavigateLowSignalViewController_ipad>(attempt)->open();
}
