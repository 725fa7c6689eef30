#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/flow/FlowControllerBase.h"
#include "app/screens/destination/DestinationActions.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

namespace {

constexpr int kNewDestinationButton = 0;

void startGuidanceTo(Destination* destination) {
    DestinationActions::startGuidanceTo(destination, PrefsManager::get(PrefBooleanName::RouteManual));
}

void answerWaypointChoice(Destination* destination, int button) {
    if (button == kNewDestinationButton) {
        startGuidanceTo(destination);
    } else if (app().guidanceLayer()->addStopOver(destination)) {
        app().guidanceLayer()->regenerateRoute();
    }
}

} // namespace

void FlowControllerBase::openHomeNavigate() {
    if (Destination* home = DestinationManager::get()->getHomeDestination()) {
        startGuidanceTo(home);
    } else {
        openHomeSelection();
    }
}

void FlowControllerBase::withdrawWaypointChoice() {
    if (const auto earlierQuestion = m_addWaypointAlert.lock()) {
        earlierQuestion->dismiss(KTUI::Alert::kNoButton, false);
    }
}

void FlowControllerBase::openWaypointChoice(Destination* destination) {
    withdrawWaypointChoice();
    m_addWaypointAlert = KTUI::Alert::present(
        getString("AddWaypointAlertTitle"), getString("AddWaypointAlertMsg"),
        {getString("AddWaypointAlertNewDestination"), getString("AddWaypointAlertAddToRoute")}, this,
        [stop = Destination::Ref(destination)](int button) { answerWaypointChoice(stop, button); });
    // Both answers change the route, so neither is what Escape means.
    m_addWaypointAlert.lock()->setEscapeChoosesNothing();
}
