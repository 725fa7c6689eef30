#include "app/phone/status/StatusViewController.h"

#include "KTUI/ActionSheet.h"
#include "app/core/AppDelegate.h"
#include "app/core/ParkingSpotSaver.h"
#include "app/core/UnitFormatter.h"

StatusViewController::StatusViewController() : StatusViewControllerBase("StatusView", "Save Spot") {}

void StatusViewController::updateLocation(const KTNav::Location* location) {
    StatusViewControllerBase::updateLocation(location);
    const double metres = location->getHorizontalAccuracy();
    const bool isKnown = location->isValid() && metres >= 0;
    m_accuracy->setText(isKnown ? UnitFormatter::formatAccuracy(metres) : UnitFormatter::kNoValue);
    m_accuracy->setHidden(!PositionLabels::hasSignal());
}

void StatusViewController::shareAction() {
    playButtonSound();
    if (const auto chooser = beginSharing()) {
        chooser->show(this);
    }
}

void StatusViewController::saveParkingSpot(const KTNav::Address& address) {
    ParkingSpotSaver::saveAddressAsParkingSpot(&address);
}
