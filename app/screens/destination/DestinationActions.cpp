#include "app/screens/destination/DestinationActions.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/URLHandler.h"
#include "app/screens/base/TweetComposeViewController.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"

namespace DestinationActions {

Destination::Ref findOrMake(const KTNav::Address& address) {
    const Destination::Ref stored = DestinationManager::get()->findDestination(address);
    return stored ? stored : KTCore::makeRef<Destination>(address);
}

Destination::Ref store(Destination* destination) {
    if (destination->isManaged()) {
        return destination;
    }
    Destination::Ref stored = DestinationManager::get()->findOrAddDestination(destination);
    DestinationManager::get()->saveState();
    return stored;
}

bool isKept(const Destination& destination) {
    return destination.isHome() || destination.isSaved() || destination.isFavorite();
}

bool canAddStop() {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    return guidance.isGuidanceActive() && AppDelegate::enableWaypoints() && !guidance.haveArrived();
}

void navigateTo(Destination* destination, bool manual) {
    if (canAddStop()) {
        flow().openWaypointChoice(destination);
    } else {
        startGuidanceTo(destination, manual);
    }
}

void startGuidanceTo(Destination* destination, bool manual) {
    GuidanceAttempt attempt;
    attempt.destinations.add(destination);
    attempt.manual = manual;
    attempt.pedestrian = PrefsManager::get(PrefBooleanName::RoutePedestrian);
    app().guidanceLayer()->startGuidance(attempt);
}

void confirmAsHome(Destination* destination) {
    DestinationManager& destinations = *DestinationManager::get();
    const Destination::Ref home = store(destination);
    home->setFavorite(true);
    destinations.setHomeDestination(home);
    destinations.saveState();
    flow().homeSelectionComplete();
}

void confirmAsOrigin(Destination* destination) {
    DestinationManager::get()->setOrigin(destination);
    DestinationManager::get()->saveState();
    flow().originSelectionComplete();
}

void share(Destination* destination, ShareType type) {
    switch (type) {
    case ShareType::Email:
        flow().openShareDestinationEmailComposer(destination, false);
        break;
    case ShareType::Tweet:
        TweetComposeViewController::present(URLHandler::shareTwitterTextForDest(destination, false),
                                            URLHandler::mapsURLForDest(destination));
        break;
    case ShareType::Facebook:
        flow().openPublishCheckinWithAction(CheckinAction::NavigatingTo, *destination->getAddress());
        break;
    case ShareType::Unknown:
        break;
    }
}

} // namespace DestinationActions
