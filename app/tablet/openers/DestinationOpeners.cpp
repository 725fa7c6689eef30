#include "KTCore/system/Console.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/tablet/FlowController_ipad.h"

ScreenPtr FlowController_ipad::createGoToPane() const {
    return nullptr;
}

void FlowController_ipad::openDestinationWithGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name,
                                                            bool /*save*/) {
    KTCore::Console::print(ScreenStacks::kLogCategory, "Opening GeoPoint");
    handOverToGoTo({.source = HandOver::Source::Link, .point = point, .name = name});
}

void FlowController_ipad::openDestinationWithAddressSearch(KTNav::Address* address, bool /*save*/) {
    KTCore::Console::print(ScreenStacks::kLogCategory, "Opening Address from URL");
    handOverToGoTo({.source = HandOver::Source::Link, .address = address});
}

void FlowController_ipad::openZibZibDestination(const KTNav::GeoPoint& point) {
    handOverToGoTo({.source = HandOver::Source::Map, .point = point});
}

void FlowController_ipad::openZibZibDestinationAddress(KTNav::Address* address) {
    handOverToGoTo({.source = HandOver::Source::Map, .address = address});
}

void FlowController_ipad::homeSelectionComplete() {
    if (popToFlaggedScreen(SPECIAL_STATE_SETTING_HOME)) {
        setPopBeforeNextPush(true);
        openHomeLocation();
    }
}
