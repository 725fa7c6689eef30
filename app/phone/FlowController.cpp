#include "app/phone/FlowController.h"

#include "KTPlatform/accessory/Accessory.h"
#include "app/core/AppDelegate.h"
#include "app/core/UsageEvents.h"
#include "app/headunit/ExternalTouchManager.h"
#include "app/phone/HeadUnitHost.h"
#include "app/phone/ScreenSlides.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/base/SplashViewController.h"

using KTUI::releaseLater;
using KTUI::send;

FlowController::FlowController() : m_slides(std::make_shared<ScreenSlides>(*this)) {}

FlowController::~FlowController() = default;

void FlowController::startSplash() {
    FlowControllerBase::startSplash();
    m_start.waitForSplash();
    m_splash = std::make_shared<SplashViewController>();
    titleViewController().addModalView(m_splash->view());
}

void FlowController::startUpScreensWillShow() {
    if (const auto splash = std::exchange(m_splash, nullptr)) {
        splash->close();
        releaseLater(splash);
        m_headUnit = std::make_shared<HeadUnitHost>(*app().externalTouchManager());
    }
}

void FlowController::appMovedToBackground() {
    send(m_headUnit, &HeadUnitHost::dropLink);
    FlowControllerBase::appMovedToBackground();
}

void FlowController::appMovedToForeground() {
    send(m_headUnit, &HeadUnitHost::restartAccessory);
    FlowControllerBase::appMovedToForeground();
}

void FlowController::shutdown() {
    send(m_headUnit, &HeadUnitHost::dropLink);
    m_headUnit.reset();
    releaseLater(std::exchange(m_slides, std::make_shared<ScreenSlides>(*this)));
    releaseLater(std::exchange(m_splash, nullptr));
    releaseLater(std::exchange(m_menu, nullptr));
    FlowControllerBase::shutdown();
}

// The stacks and the menu.

void FlowController::showActiveController(Transition transition) {
    // The menu hides the screen that is left, which would only flash up in a slide.
    const bool leavesMenu = m_menu != nullptr;
    dismissMenu();
    m_slides->animateTo(activeController(), leavesMenu ? Transition::None : transition);
}

void FlowController::selectFind() {
    app().logEvent(USAGE_EVENT_MENU);
    FlowControllerBase::selectFind();
}

void FlowController::selectGoTo() {
    app().logEvent(USAGE_EVENT_GOTO);
    FlowControllerBase::selectGoTo();
}

void FlowController::selectMap() {
    app().logEvent(USAGE_EVENT_MAP);
    FlowControllerBase::selectMap();
}

void FlowController::menuAction() {
    if (m_menu) {
        dismissMenu();
        return;
    }
    KTUI::View::dismissKeyboard();
    m_menu = createMenu();
    titleViewController().addContentViewOnTop(m_menu->view());
    titleViewController().setActiveController(m_menu);
    m_menu->setVisible(true);
    m_menu->setActive(true);
}

void FlowController::dismissMenu() {
    if (const ScreenPtr menu = std::exchange(m_menu, nullptr)) {
        releaseLater(menu);
        menu->setActive(false);
        titleViewController().removeContentView(menu->view());
        menu->setVisible(false);
        titleViewController().setActiveController(m_activeController);
    }
}

// The car.

ExternalTouchDeviceInterface* FlowController::externalTouchInterface() const {
    return send(m_headUnit, &HeadUnitHost::link);
}

ExternalDisplay::Accessory FlowController::externalAccessory() const {
    const KTPlatform::Accessory* accessory = send(externalTouchInterface(), &ExternalTouchDeviceInterface::accessory);
    return {accessory ? accessory->manufacturer() : std::string(), {}, {}};
}

void FlowController::startExternal() {
    if (inBackground()) {
        return;
    }
    FlowControllerBase::startExternal();
    if (hasExternalDisplay()) {
        app().externalTouchManager()->setWindow(KTUI::Application::shared()->externalWindow());
        send(m_headUnit, &HeadUnitHost::updateTouchMode);
    }
}

void FlowController::stopExternal() {
    if (ExternalTouchManager* router = app().externalTouchManager()) {
        router->clear();
        router->setWindow(nullptr);
    }
    FlowControllerBase::stopExternal();
}
