#include "app/tablet/TitleButtonBar.h"

#include "KTCore/event/EventManager.h"
#include "KTNetwork/NetworkManager.h"
#include "KTUI/Alert.h"
#include "KTUI/Window.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/screens/map/MapViewWrapperController.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

/// By the map's orientation mode.
constexpr const char* kOrientationImages[] = {"mapbuttons_northup_ipad.png", "mapbuttons_courseup_ipad.png",
                                              "mapbuttons_directionup_ipad.png"};

std::shared_ptr<MapViewWrapperController> activeMapScreen() {
    return std::dynamic_pointer_cast<MapViewWrapperController>(flow().activeController());
}

bool isGuidanceActive() {
    return send(app().guidanceLayer(), &GuidanceLayer::isGuidanceActive);
}

void beginSilentAction() {
    TitleButtonBar::announceAction();
    flow().titleViewController().dismissIpod();
}

std::function<void()> clicking(std::function<void()> action) {
    return [action = std::move(action)] {
        beginSilentAction();
        playButtonSound();
        action();
    };
}

/// Away from a map the button only leads to the map. The map screen decides whether it clicks.
std::function<void()> mapScreenAction(void (MapViewWrapperController::*action)()) {
    return [action] {
        beginSilentAction();
        if (const auto screen = activeMapScreen()) {
            std::invoke(action, *screen);
        } else {
            flow().selectMap();
        }
    };
}

void toggleMapOptions() {
    send(activeMapScreen(), &MapViewWrapperController::toggleMapOptionsMenu);
}

void layersAction() {
    if (!activeMapScreen()) {
        flow().selectMap();
    }
    toggleMapOptions();
}

void rerouteAction() {
    beginSilentAction();
    if (!KTNetwork::NetworkManager::isConnected()) {
        Alert::present(getString("Error_NoConnection"), "", {getString("OK")});
        return;
    }
    playButtonSound();
    flow().selectMap();
    if (isGuidanceActive()) {
        app().guidanceLayer()->reroute();
    } else {
        KTNav::GuidanceManager::speak();
    }
}

void navAction() {
    if (isGuidanceActive()) {
        app().guidanceLayer()->stopGuidanceWithPrompt();
    } else {
        flow().selectManeuver();
    }
}

} // namespace

TitleButtonBar::TitleButtonBar() {
    bindAction("menuAction", clicking([] { flow().menuAction(); }));
    bindAction("mapAction", clicking([this] { mapAction(); }));
    bindAction("ipodAction", [this] { notify(onIpodAction); });
    bindAction("onDemandAction", clicking([] { KTNav::GuidanceManager::speak(); }));
    bindAction("zoomInAction", mapScreenAction(&MapViewWrapperController::zoomInAction));
    bindAction("zoomOutAction", mapScreenAction(&MapViewWrapperController::zoomOutAction));
    bindAction("autoCenterAction", mapScreenAction(&MapViewWrapperController::centerAction));
    bindAction("caliperMenuAction", clicking(toggleMapOptions));
    bindAction("layersAction", clicking(layersAction));
    bindAction("rerouteAction", rerouteAction);
    bindAction("markAction", clicking([] { flow().selectStatus(); }));
    bindAction("navAction", clicking(navAction));
    embedLayout("TitleButtonBar");
}

void TitleButtonBar::announceAction() {
    KTCore::EventManager::broadcastEvent(EVENT_TITLE_BAR_ACTION);
}

void TitleButtonBar::mapAction() const {
    KTUI::Window* window = m_mapButton->window();
    const bool keysPressedIt = window && window->focusedControl() == m_mapButton.get();
    if (m_currentScreenIsHome) {
        flow().selectFind();
    } else {
        flow().selectMap();
    }
    // The keys go on into the screen that it led to, from its first stop, rather than along the bar behind it.
    if (keysPressedIt) {
        window->focusControl(nullptr);
    }
}

void TitleButtonBar::followActiveScreen() {
    m_currentScreenIsHome = flow().activeControllerIsMainMap();
    m_mapButton->setTitle(m_currentScreenIsHome ? "Search" : "Map");
    m_mapButton->setImage(Image::icon(m_currentScreenIsHome ? "search" : "map"));

    // The two share one place: the first works on the map that is shown, the second leads to the main map.
    const bool showsMap = activeMapScreen() != nullptr;
    m_mapOptionsButton->setHidden(!showsMap);
    m_mapSelectorButton->setHidden(showsMap);
}

void TitleButtonBar::updateNavButton() {
    const bool stops = isGuidanceActive();
    const Image picture = Image::named(stops ? "mapbuttons_stopnav_ipad.png" : "mapbuttons_startnav_ipad.png");
    m_navButton->setImage(picture);
    // Held down it shows the same picture, undimmed: the toolkit dims a picture that has none of its own for that
    // state, and the dark symbol would then no longer read on the darkened fill.
    m_navButton->setImage(picture, Highlighted);
    m_navButton->setToolTip(stops ? getString("Menu_StopNav") : "Navigate");
}

bool TitleButtonBar::updateGlobe() {
    m_globe->updateState();
    return m_globe->state() == GlobeView_ipad::State::Weak;
}

void TitleButtonBar::setMapOrientation(int orientation, bool autoCenter) {
    const bool isKnown = orientation >= 0 && orientation < std::ssize(kOrientationImages);
    m_autoCenterButton->setImage(Image::named(kOrientationImages[isKnown ? orientation : 0]));
    m_autoCenterButton->setSelected(autoCenter);
}

void TitleButtonBar::setMapOptionsOpen(bool open) {
    m_mapOptionsButton->setSelected(open);
    m_mapSelectorButton->setSelected(open);
}
