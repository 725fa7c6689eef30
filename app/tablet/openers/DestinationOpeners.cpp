#include "KTCore/system/Console.h"
#include "app/flow/MapScreen.h"
#include "app/screens/destination/CheckinListViewController.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/screens/destination/EditRouteViewController.h"
#include "app/screens/destination/PublishCheckinViewController.h"
#include "app/screens/search/SetupHomeViewController.h"
#include "app/stores/DestinationManager.h"
#include "app/tablet/FlowController_ipad.h"
#include "app/tablet/maps/DestinationCheckinViewController_ipad.h"
#include "app/tablet/maps/EditRouteMapViewController_ipad.h"

using DestinationScreen = DestinationFullViewController;

ScreenPtr FlowController_ipad::createGoToPane() const {
    const auto& [source, address, point, name] = m_handOver;
    if (source == HandOver::Source::Map) {
        return address ? std::make_shared<DestinationScreen>(KTCore::makeRef<Destination>(*address))
                       : DestinationScreen::withGeoPointSearch(point);
    }
    if (source == HandOver::Source::Link) {
        const auto screen = address ? DestinationScreen::withAddressSearch(*address)
                                    : DestinationScreen::withGeoPointSearch(point, name);
        screen->setSaveAfterSearch(true);
        return screen;
    }
    if (DestinationManager::get()->getHomeDestination()) {
        return DestinationScreen::withHomeLocation();
    }
    return std::make_shared<SetupHomeViewController>();
}

void FlowController_ipad::selectFirstSelectOriginMenuItem(CategoryViewController& menu) {
    m_stacks.push(DestinationScreen::withCurrentLocation());
    menu.setListItemToSelect(kFirstRow);
}

void FlowController_ipad::openDestination(Destination* destination) {
    const ScreenPtr belowMap = activeAs<MapScreen>() ? getParentOf(*m_activeController) : nullptr;
    if (const auto screen = std::dynamic_pointer_cast<DestinationScreen>(belowMap); screen && destination) {
        back();
        screen->switchToDestination(destination);
    } else {
        FlowControllerBase::openDestination(destination);
    }
}

void FlowController_ipad::openEditRoute() {
    pushLeftController(std::make_shared<EditRouteViewController>(),
                       std::make_shared<EditRouteMapViewController_ipad>());
}

void FlowController_ipad::openCheckins() {
    pushLeftController(std::make_shared<CheckinListViewController>(),
                       std::make_shared<DestinationCheckinViewController_ipad>());
}

void FlowController_ipad::openHomeLocation() {
    KTUI::send(menuOf(STACK_GOTO), &CategoryViewController::setListItemToSelect, kFirstRow);
    FlowControllerBase::openHomeLocation();
}

void FlowController_ipad::closeEditFavorite() {
    popController(Transition::Forward);
    const auto screen = activeAs<DestinationScreen>();
    if (screen && screen->initAsHome() && screen->destination() && !screen->destination()->isHome()) {
        selectGoTo();
    }
}

void FlowController_ipad::pushPlacesList(const ScreenPtr& list, CheckinAction action) {
    pushLeftController(list, std::make_shared<PublishCheckinViewController>(action));
}

void FlowController_ipad::openPublishCheckinWithAction(CheckinAction action, std::shared_ptr<Place> place) {
    if (const auto screen = std::dynamic_pointer_cast<PublishCheckinViewController>(m_stacks.top())) {
        screen->setPlace(std::move(place));
        screen->setAction(action);
    } else {
        FlowControllerBase::openPublishCheckinWithAction(action, std::move(place));
    }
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
