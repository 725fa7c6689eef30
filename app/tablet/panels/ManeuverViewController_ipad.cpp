#include "app/tablet/panels/ManeuverViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ManeuverIcons.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/map/TripData.h"
#include "app/stores/AppEvents.h"
#include "app/tablet/navigation/ManeuverWording.h"

#include <chrono>

using KTNav::GuidanceManager;
using Screen = ManeuverViewController_ipad;

namespace {

GuidanceLayer& guidance() {
    return *app().guidanceLayer();
}

bool standsAtStop() {
    return guidance().haveArrived() || guidance().isGuidancePausedAtWaypoint();
}

KTUI::Image arrivalIcon() {
    return KTUI::Image::named(guidance().haveArrived() ? "hugeturn_end_ipad.png" : "hugeturn_stopover_ipad.png");
}

} // namespace

Screen::ManeuverViewController_ipad() : GuidancePageViewController("ManeuverView", "navigation") {
    bindAction("prevAction", &Screen::prevAction);
}

std::string Screen::formatRemainingTime(int seconds) {
    const std::chrono::hh_mm_ss time{std::chrono::seconds(seconds)};
    const std::string minutes = std::to_string(time.minutes().count()) + " min";
    if (time.hours().count() > 0) {
        return std::to_string(time.hours().count()) + " hr " + minutes;
    }
    return time.minutes().count() > 0 ? minutes : "~1 min";
}

void Screen::viewDidLoad() {
    clearTripData();
    GuidancePageViewController::viewDidLoad();
    setTitle(getString("Nav_Title"));
    subscribe({KTNav::EVENT_MANEUVER_CHANGED, EVENT_NAVIGATION_ARRIVED, EVENT_NAVIGATION_PAUSED_AT_WAYPOINT,
               EVENT_MANEUVER_PROGRESS_CHANGED, KTNav::EVENT_UNIT_SYSTEM_CHANGED, EVENT_DESTINATION_CHANGED});
}

void Screen::viewWillAppear(bool animated) {
    followProgress(true);
    GuidancePageViewController::viewWillAppear(animated);
}

void Screen::viewDidAppear(bool animated) {
    // After a time in the background, the screen becomes active again without having been hidden.
    followProgress(true);
    GuidancePageViewController::viewDidAppear(animated);
}

void Screen::followProgress(bool follow) {
    unsubscribe(KTNav::EVENT_GUIDANCE_INFO_UPDATED);
    if (follow) {
        subscribe({KTNav::EVENT_GUIDANCE_INFO_UPDATED});
        updateGuidanceInfo(GuidanceManager::getGuidanceInfo());
    }
}

void Screen::onEvent(int event, long param1, long param2) {
    GuidancePageViewController::onEvent(event, param1, param2);
    switch (event) {
    case KTNav::EVENT_MANEUVER_CHANGED:
        updateManeuver(KTCore::fromParam<KTNav::Maneuver>(param1));
        break;
    case KTNav::EVENT_GUIDANCE_INFO_UPDATED:
        updateGuidanceInfo(KTCore::fromParam<KTNav::GuidanceInfo>(param1));
        break;
    case KTNav::EVENT_UNIT_SYSTEM_CHANGED:
        showPresentState();
        break;
    case EVENT_MANEUVER_PROGRESS_CHANGED:
        updateManeuverIcon();
        break;
    case EVENT_NAVIGATION_ARRIVED:
    case EVENT_NAVIGATION_PAUSED_AT_WAYPOINT:
        showArrival();
        break;
    case EVENT_DESTINATION_CHANGED:
        // The guidance layer, which has heard it first, has renamed the stops already; before that, looking the
        // destination up by its former name would store it a second time.
        if (param2 && guidance().isGuidanceActive()) {
            showDestinationName();
        }
        break;
    default:
        break;
    }
}

void Screen::guidanceDidBegin() {
    showDestinationName();
    m_simulationLabel->setHidden(!guidance().isGuidancePreflight());
    showSteppingButtons(guidance().isGuidanceManual());
    showPresentState();
}

void Screen::showDestinationName() {
    const Destination* destination = guidance().finalDestination();
    m_destinationName->setText(destination ? destination->getDisplayName().str() : getString("Nav_NoData"));
}

void Screen::guidanceDidEnd() {
    m_currentManeuver = nullptr;
    m_simulationLabel->setHidden(true);
    m_maneuverDescription->setText("");
    m_maneuverDistanceString->setText("");
    m_maneuverStreetName->setText("");
    m_maneuverTurn->setImage({});
    m_destinationName->setText(getString("Nav_NoData"));
    clearTripData();
    showSteppingButtons(false);
}

void Screen::showPresentState() {
    if (standsAtStop()) {
        showArrival();
    } else {
        updateManeuver(guidance().currentManeuver());
        updateGuidanceInfo(GuidanceManager::getGuidanceInfo());
    }
}

void Screen::updateManeuver(KTNav::Maneuver* maneuver) {
    m_currentManeuver = maneuver;
    if (!maneuver) {
        return;
    }
    m_maneuverDescription->setText(ManeuverWording::description(*maneuver, guidance().currentRoute()));
    m_maneuverStreetName->setText(ManeuverWording::place(*maneuver).value_or(""));
    m_maneuverDistanceString->setText(ManeuverWording::distance(*maneuver));
    updateManeuverIcon();
}

void Screen::updateManeuverIcon() {
    if (m_currentManeuver) {
        m_maneuverTurn->setImage(standsAtStop() ? arrivalIcon()
                                                : maneuverIcon(*m_currentManeuver, ManeuverIconSize::Huge));
    }
}

void Screen::updateGuidanceInfo(const KTNav::GuidanceInfo* info) {
    if (!info || !guidance().currentRoute() || standsAtStop()) {
        return;
    }
    if (!guidance().isGuidanceManual()) {
        m_maneuverDistanceString->setText(UnitFormatter::formatDistance(info->getDistanceToManeuver(), nullptr, true));
    }
    m_remainingDistance->setText(TripData::distanceRemaining(*info).value);
    m_remainingTime->setText(formatRemainingTime(info->getTimeToDestination()));
    m_arrivalTime->setText(TripData::arrivalTime(*info).value);
}

void Screen::showArrival() {
    const bool isEnd = guidance().haveArrived();
    const Destination* place = isEnd ? guidance().finalDestination() : guidance().currentDestination();
    m_maneuverTurn->setImage(arrivalIcon());
    m_maneuverDescription->setText(ManeuverWording::kArrived);
    m_maneuverStreetName->setText(place ? place->getDisplayAddress().str() : "");
    m_maneuverDistanceString->setText(isEnd ? ManeuverWording::kTripComplete : "Leg Complete");
    clearTripData();
    showSteppingButtons(false);
}

void Screen::clearTripData() {
    for (const auto& label : {m_arrivalTime, m_remainingTime, m_remainingDistance}) {
        label->setText(getString("Nav_NoData"));
    }
}

void Screen::showSteppingButtons(bool show) {
    m_nextManeuverButton->setHidden(!show);
    m_prevManeuverButton->setHidden(!show);
}

void Screen::nextAction() {
    playButtonSound();
    guidance().showNextManeuver();
}

void Screen::prevAction() {
    playButtonSound();
    guidance().showPrevManeuver();
}

void Screen::resumeAction() {
    GuidancePageViewController::resumeAction();
    flow().selectMap();
}
