#include "app/screens/settings/DrivingSettingsViewController.h"

#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/stores/PrefsManager.h"

namespace {

using Pref = PrefBooleanName;

constexpr int kFastest = static_cast<int>(KTNav::Route::Type::Fastest);
constexpr int kShortest = static_cast<int>(KTNav::Route::Type::Shortest);

GuidanceLayer& guidance() {
    return *app().guidanceLayer();
}

bool isUnderWay() {
    return guidance().isGuidanceActive() && !guidance().haveArrived();
}

bool isDriving() {
    return isUnderWay() && !guidance().isGuidancePedestrian();
}

int routeType() {
    return PrefsManager::get(PrefIntegerName::RouteType);
}

void explainUnusedTraffic() {
    if (routeType() == kShortest && PrefsManager::get(Pref::RouteUseTraffic)) {
        Utilities::showSimpleAlertWithMessage("\"Traffic Information\" is only used when calculating Fastest Route.");
    }
}

} // namespace

DrivingSettingsViewController::DrivingSettingsViewController() {
    setTitle("Driving & Traffic");
}

void DrivingSettingsViewController::loadView() {
    PreferenceForm::loadView();
    addRouteRows();
    addRow<SettingsItemBreak>();
    addTrafficRows();
    addRow<SettingsItemBreak>();
    addLabel("Quorvel can optimize the order of stops added to your route.");
    addToggle("Optimize Stops Order", Pref::OptimizeWaypointOrder, [this] { waypointOrderDidChange(); });
}

void DrivingSettingsViewController::addRouteRows() {
    addLabel("These options control how a route is calculated.");
    addChoices({{"Fastest Route", kFastest}, {"Shortest Route", kShortest}}, routeType,
               [this](int type) { routeTypeAction(type); });

    addLabel("Quorvel can avoid freeways and toll roads.");
    addAvoidanceToggle("Avoid Freeways", Pref::RouteAvoidFreeways);
    addAvoidanceToggle("Avoid Toll Roads", Pref::RouteAvoidTollRoads);

    addLabel("Quorvel can give guidance suitable for a pedestrian or a car.");
    const auto walks = [] { return PrefsManager::get(Pref::RoutePedestrian); };
    addChoices({{"Drive", false}, {"Walk", true}}, walks, [this](int value) { pedestrianAction(value != 0); });
}

void DrivingSettingsViewController::addTrafficRows() {
    addLabel("Quorvel can use live traffic data to calculate a better route. (Applies to Fastest Route Only)");
    addToggle("Use Traffic Data", Pref::RouteUseTraffic, [this] { routeTrafficDidChange(); });
    addRow<SettingsItemHairline>();
    addLabel("Quorvel can send anonymous navigation data to improve the accuracy of traffic information.");
    addToggle("Send Anonymous Navigation Data", Pref::EnableTrafficProbe);
    addRow<SettingsItemHairline>();
    addLabel("Quorvel can display traffic incidents on the traffic map.");
    addToggle("Show Incidents on Traffic Map", Pref::ShowTrafficIncidents);
}

void DrivingSettingsViewController::addAvoidanceToggle(const std::string& text, PrefBooleanName pref) {
    addToggle(text, pref, [this, pref] {
        if (isDriving() && !guidance().isGuidanceBing()) {
            rerouteWithConfirmation([pref] { negate(pref); });
        }
    });
}

void DrivingSettingsViewController::routeTypeAction(int type) {
    const bool isChange = routeType() != type;
    PrefsManager::set(PrefIntegerName::RouteType, type);
    if (isChange && isDriving()) {
        const int other = type == kFastest ? kShortest : kFastest;
        rerouteWithConfirmation([other] { PrefsManager::set(PrefIntegerName::RouteType, other); });
    } else {
        explainUnusedTraffic();
    }
}

void DrivingSettingsViewController::pedestrianAction(bool walks) {
    const bool isChange = PrefsManager::get(Pref::RoutePedestrian) != walks;
    PrefsManager::set(Pref::RoutePedestrian, walks);
    if (isChange && isUnderWay() && guidance().isGuidancePedestrian() != walks) {
        rerouteWithConfirmation([walks] { PrefsManager::set(Pref::RoutePedestrian, !walks); });
    }
}

void DrivingSettingsViewController::routeTrafficDidChange() {
    if (guidance().isGuidanceActive() && !guidance().isGuidancePedestrian() && routeType() != kShortest) {
        rerouteWithConfirmation([] { negate(Pref::RouteUseTraffic); });
    } else {
        explainUnusedTraffic();
    }
}

void DrivingSettingsViewController::waypointOrderDidChange() {
    if (guidance().isGuidanceActive() && !guidance().isGuidanceBing() && guidance().isGuidanceMultiWaypoint()) {
        rerouteWithConfirmation([] { negate(Pref::OptimizeWaypointOrder); });
    }
}

void DrivingSettingsViewController::rerouteWithConfirmation(Action cancelCallback) {
    const auto alert =
        KTUI::Alert::present("", "Would you like to recalculate your current route using the updated Driving Options?",
                             {getString("Cancel"), "Recalculate"}, this);
    // Not on the click: the calculation has an overlay of its own, which should not appear under the question.
    alert->onDismiss = [this, cancel = alert->cancelButton(), cancelCallback = std::move(cancelCallback)](int button) {
        if (button == cancel) {
            cancelCallback();
            syncButtons();
        } else {
            guidance().regenerateRoute();
        }
    };
}
