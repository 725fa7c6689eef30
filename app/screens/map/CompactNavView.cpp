#include "app/screens/map/CompactNavView.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ManeuverIcons.h"
#include "app/core/Strings.h"
#include "app/screens/base/Edition.h"
#include "app/screens/map/ManeuverDistance.h"
#include "app/screens/map/TripData.h"
#include "app/stores/AppEvents.h"
#include "app/stores/Destination.h"

using namespace KTNav;
using KTUI::send;

namespace {

constexpr double kCycleSeconds = 3;
constexpr float kRightMargin = 5;
constexpr float kDataLineWidth = 99;
constexpr float kStreetYInLandscape = 5;
constexpr float kStreetYInPortrait = 7;

std::string layoutOf(CompactNavView::Kind kind) {
    using enum CompactNavView::Kind;
    switch (kind) {
    case PortraitView:
        return "CompactNavView";
    case LandscapeView:
        return "CompactNavView2";
    case ManualLandscapeView:
        return "CompactNavView5";
    case TitleCycleView:
        return "CompactNavView3";
    case TitleView:
        return editionName("CompactNavView4");
    case TabletView:
        return "CompactNavView4_ipad";
    case IpadMapView:
        return "CompactNavView_ipad_map";
    case ExternalDisplay:
        return "CompactNavView_external";
    case ManualExternalDisplay:
        return "CompactNavView_externalManual";
    case ExternalTouchDisplay:
        return "CompactNavView_externalTouch";
    case ManualExternalTouchDisplay:
        return "CompactNavView_externalTouchManual";
    }
    return {};
}

/// Null in a panel that is laid out before the application has finished starting.
GuidanceLayer* guidance() {
    return app().guidanceLayer();
}

bool isManual() {
    return send(guidance(), &GuidanceLayer::isGuidanceManual);
}

/// Stretches a label to the right edge of its container, less a margin, and keeps the fade over its end.
void stretchMarquee(KTUI::View* label, const KTUI::View* container, float margin, KTUI::View* fade) {
    if (!label || !container) {
        return;
    }
    label->setWidth(container->width() - label->frame().x - margin);
    if (fade) {
        fade->setX(label->frame().right() - fade->width());
    }
}

} // namespace

CompactNavView::CompactNavView(Kind kind) {
    bindAction("onDemandAction", &CompactNavView::onDemandAction);
    if (const KTUI::ViewPtr content = embedLayout(layoutOf(kind))) {
        setCornerRadius(content->cornerRadius());
    }
    setClipsToBounds(true);
    m_arrivalView->setFrame(bounds());
    m_arrivalView->setAutoresizingMask(KTUI::FlexibleSize);
    addSubview(m_arrivalView);

    subscribe({EVENT_MANEUVER_CHANGED, EVENT_GUIDANCE_INFO_UPDATED, EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_ARRIVED,
               EVENT_NAVIGATION_PAUSED_AT_WAYPOINT, EVENT_NAVIGATION_STOPPED, EVENT_UNIT_SYSTEM_CHANGED,
               EVENT_EXTERNAL_TOUCH_READY, EVENT_EXTERNAL_TOUCH_DISCONNECTED});
    if (kind != Kind::ExternalDisplay) {
        subscribe({EVENT_DID_ROTATE});
    }
}

void CompactNavView::onEvent(int event, long param1, long) {
    switch (event) {
    case EVENT_MANEUVER_CHANGED:
        updateManeuver(KTCore::fromParam<Maneuver>(param1));
        break;
    case EVENT_GUIDANCE_INFO_UPDATED:
        updateGuidance(KTCore::fromParam<GuidanceInfo>(param1));
        break;
    case EVENT_UNIT_SYSTEM_CHANGED:
        updateManeuver(GuidanceManager::getManeuver());
        updateGuidance(GuidanceManager::getGuidanceInfo());
        break;
    case EVENT_NAVIGATION_STARTED:
        beginGuidance();
        break;
    case EVENT_NAVIGATION_STOPPED:
        clearNavigation();
        break;
    case EVENT_NAVIGATION_ARRIVED:
        arrived();
        break;
    case EVENT_NAVIGATION_PAUSED_AT_WAYPOINT:
        arrivedWaypoint();
        break;
    case EVENT_DID_ROTATE:
        updateCycleData();
        updateOrientation();
        break;
    case EVENT_EXTERNAL_TOUCH_READY:
    case EVENT_EXTERNAL_TOUCH_DISCONNECTED:
        setNeedsLayout();
        break;
    default:
        break;
    }
}

void CompactNavView::updateManeuver(const Maneuver* maneuver) {
    if (!maneuver) {
        return;
    }
    m_turnImage->setImage(maneuverIcon(*maneuver, ManeuverIconSize::Medium));
    showWhatFollows(*maneuver);
    updateMarquee();
    if (isManual()) {
        showManualStep(*maneuver);
    } else {
        m_turnHeading->setText(getString("Nav_NextTurn"));
    }
    if (m_turnUnits) {
        const KTUI::Rect units = m_turnUnits->frame();
        const bool runsOverUnits = isManual() && isImmediate(*maneuver);
        m_turnDistance->setWidth((runsOverUnits ? units.right() : units.x) - m_turnDistance->frame().x);
    }
}

void CompactNavView::showWhatFollows(const Maneuver& maneuver) {
    switch (maneuver.getType()) {
    case Maneuver::Type::Destination:
        m_streetNameHeading->setText("Arrive At:");
        m_streetNameLabel->setText(send(guidance()->finalDestination(), &Destination::getDisplayAddress).str());
        break;
    case Maneuver::Type::Waypoint:
        m_streetNameHeading->setText("Stop At:");
        m_streetNameLabel->setText(send(guidance()->currentDestination(), &Destination::getDisplayAddress).str());
        break;
    default:
        m_streetNameHeading->setText("On:");
        m_streetNameLabel->setText(maneuver.getText());
        break;
    }
}

void CompactNavView::showManualStep(const Maneuver& maneuver) {
    if (const Route* route = GuidanceManager::getRoute()) {
        const std::string prefix = getString("Nav_TurnXofY", std::to_string(route->getManeuverIndex(&maneuver) + 1),
                                             std::to_string(route->getManeuverCount()));
        // Elsewhere the kind of maneuver follows this text's separator.
        m_turnHeading->setText(prefix.substr(0, prefix.find_last_not_of(": ") + 1));
    }
    if (isImmediate(maneuver)) {
        showDistance({getString("Nav_ManeuverDistanceImmediate"), {}});
    } else if (maneuver.getType() == Maneuver::Type::Depart) {
        showDistance({getString("ManeuverList_Start"), {}});
    } else {
        showDistance(ManeuverDistance::ofMetres(maneuver.getTotalDistance()));
    }
}

void CompactNavView::showDistance(const ManeuverDistance& distance) {
    m_turnDistance->setText(distance.number);
    m_turnUnits->setText(distance.unit);
}

void CompactNavView::updateGuidance(const GuidanceInfo* info) {
    if (!info) {
        return;
    }
    if (!isManual()) {
        showDistance(ManeuverDistance::ofMetres(info->getDistanceToManeuver()));
    }
    updateCycleData();
}

void CompactNavView::beginGuidance() {
    m_arrivalView->setHidden(true);
    m_cycleCount = 0;
    if (!m_cycleTimer.isRunning()) {
        m_cycleTimer.repeat(kCycleSeconds, [this] { onCycleTimer(); });
        onCycleTimer();
    }
}

void CompactNavView::onCycleTimer() {
    ++m_cycleCount;
    updateCycleData();
}

void CompactNavView::updateCycleData() {
    const GuidanceInfo* info = GuidanceManager::getGuidanceInfo();
    const TripData item = info ? TripData::forStep(m_cycleCount, *info) : TripData();
    m_cycleHeading->setText(item.heading);
    m_cycleData->setText(item.value);
    m_cycleLabelExpanded->setText(info ? item.heading + ": " + item.value : std::string());
}

void CompactNavView::clearForArrived() {
    for (const auto& label : {m_turnHeading, m_turnDistance, m_turnUnits, m_cycleHeading, m_cycleData,
                              m_cycleLabelExpanded, m_streetNameHeading}) {
        label->setText({});
    }
    m_streetNameLabel->setText({});
    m_turnImage->setImage({});
    updateMarquee();
}

void CompactNavView::arrived() {
    showArrival("mturn_end.png", "You have arrived at your destination:", guidance()->finalDestination());
    releaseTimer();
}

void CompactNavView::arrivedWaypoint() {
    showArrival("mturn_stopover.png", "You have arrived at your stop:", guidance()->currentDestination());
}

void CompactNavView::showArrival(const char* image, const char* heading, const Destination* destination) {
    clearForArrived();
    m_arrivalDestImage->setImage(KTUI::Image::named(image));
    m_destinationHeading->setText(heading);
    m_destinationLabel->setText(send(destination, &Destination::getDisplayNameAndAddress).str());
    m_arrivalView->setHidden(false);
    updateMarquee();
}

void CompactNavView::layoutSubviews() {
    if (send(guidance(), &GuidanceLayer::isGuidanceActive)) {
        catchUpWithGuidance();
    }
    updateCycleData();
    updateOrientation();
}

void CompactNavView::catchUpWithGuidance() {
    beginGuidance();
    updateManeuver(GuidanceManager::getManeuver());
    updateGuidance(GuidanceManager::getGuidanceInfo());
    if (guidance()->haveArrived()) {
        arrived();
    } else if (guidance()->isGuidancePausedAtWaypoint()) {
        arrivedWaypoint();
    }
}

void CompactNavView::setIsMapExpandedView(bool expanded) {
    m_isMapExpandedView = expanded;
    updateOrientation();
}

void CompactNavView::updateOrientation() {
    stretchMarquee(m_destinationLabel.get(), m_arrivalDataContainer.get(), kRightMargin, m_arrivalMarqueeFade.get());
    if (!m_dataContainer) {
        updateMarquee();
        return;
    }
    const bool landscape = flow().isLandscape();
    m_cycleHeading->setHidden(!landscape);
    m_cycleData->setHidden(!landscape);
    const float margin = landscape ? kDataLineWidth + kRightMargin : kRightMargin;
    stretchMarquee(m_streetNameLabel.get(), m_dataContainer.get(), margin, m_marqueeFade.get());

    const bool dataLineIsUnderStreet = m_isMapExpandedView && !landscape && !isManual();
    const float usualStreetY = landscape ? kStreetYInLandscape : kStreetYInPortrait;
    m_streetNameLabel->setY(dataLineIsUnderStreet ? 0 : usualStreetY);
    m_cycleLabelExpanded->setHidden(!dataLineIsUnderStreet);
    updateMarquee();
}

void CompactNavView::updateMarquee() {
    // A fade over a text that fits would only dim its last letters, as if the name went on.
    for (const auto& [label, fade] : {std::pair(m_streetNameLabel.get(), m_marqueeFade.get()),
                                      {m_destinationLabel.get(), m_arrivalMarqueeFade.get()}}) {
        if (label && fade) {
            fade->setHidden(!label->needsScroll());
        }
    }
}

void CompactNavView::onDemandAction() {
    playButtonSound();
    KTCore::EventManager::broadcastEvent(EVENT_USER_ACTIVITY);
    GuidanceManager::speak();
}
