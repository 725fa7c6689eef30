#include "app/phone/FlowController.h"
#include "app/phone/map/MapViewController.h"

using Role = MapViewController::Role;

void FlowController::openTrafficMap() {
    push<MapViewController>(Role::Traffic);
}

void FlowController::openZibZibDestinationTool() {
    push<MapViewController>(Role::Picker);
}

void FlowController::openZibZibDestinationToolAtPoint(const KTNav::GeoPoint& point) {
    const auto picker = std::make_shared<MapViewController>(Role::Picker);
    picker->initAsPickerAtPoint(point);
    pushController(picker, Transition::Push);
}
