#include "app/screens/options/OriginRow.h"

#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/DestinationManager.h"

using namespace KTUI;

OriginRow::OriginRow(ManagedViewController& screen)
    : m_screen(screen), m_selectOriginButton(&screen, "selectOriginButton"), m_originLabel(&screen, "originLabel") {
    screen.bindAction("selectOriginAction", [this] { selectOriginAction(); });
}

void OriginRow::forgetOriginUnlessGuiding() {
    if (!app().guidanceLayer()->isGuidanceActive()) {
        DestinationManager::get()->setOrigin(nullptr);
    }
}

KTNav::GeoPoint OriginRow::getStartPoint() {
    const Destination* origin = DestinationManager::get()->getOrigin();
    return origin ? origin->getPoint() : KTNav::LocationManager::getActivePoint();
}

void OriginRow::load() {
    m_selectOriginButton->addAction(TouchDown | TouchDragEnter, [this] { highlight(true); });
    m_selectOriginButton->addAction(TouchDragExit | TouchUpInside | TouchUpOutside | TouchCancel,
                                    [this] { highlight(false); });
    highlight(false);
    setOriginLabel();
}

void OriginRow::setOriginLabel() {
    const Destination* origin = DestinationManager::get()->getOrigin();
    m_originLabel->setText(origin ? origin->getDisplayName().str() : "Current Location (touch to change)");
}

void OriginRow::highlight(bool highlighted) {
    m_originLabel->setTextColor(highlighted ? Theme::kText : Theme::kLink);
}

void OriginRow::selectOriginAction() {
    playButtonSound();
    m_screen.setSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    flow().openOriginSelection();
}
