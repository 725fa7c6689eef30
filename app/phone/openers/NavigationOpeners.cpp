#include "app/phone/FlowController.h"
#include "app/phone/navigate/NavigateLowSignalViewController.h"
#include "app/phone/navigate/NavigateOptionsViewController.h"
#include "app/phone/navigate/PreloadMapsViewController.h"

void FlowController::openNavigateOptions(Destination* destination) {
    if (destination) {
        push<NavigateOptionsViewController>(destination);
    }
}

void FlowController::openPreloadMaps(Destination* destination) {
    if (destination) {
        push<PreloadMapsViewController>(destination);
    }
}

void FlowController::openLowSignalNavigationWarning(const GuidanceAttempt& attempt) {
    std::make_shared<NavigateLowSignalViewController>(attempt)->open();
}
