#include "app/tablet/TitleViewController_ipad.h"

#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/TitleButtonBar.h"
#include "app/tablet/music/IpodViewController_ipad.h"

using namespace KTUI;

namespace {

constexpr float kNextButtonCapWidth = 30;

struct ButtonImages {
    const char* normal;
    const char* highlighted;
};

ButtonImages nextButtonImages(const ScreenPtr& screen) {
    if (send(screen, &ManagedViewController::usesRedNextButton)) {
        return {"title_next_up_red_ipad.png", "title_next_down_red_ipad.png"};
    }
    if (send(screen, &ManagedViewController::usesBlueNextButton)) {
        return {"title_next_up_blue.png", "title_next_down_blue.png"};
    }
    return {"title_next_up_ipad.png", "title_next_down_ipad.png"};
}

} // namespace

TitleViewController_ipad::TitleViewController_ipad()
    : TitleViewControllerBase("TitleView_ipad"), m_buttonBar(this, "buttonBar"),
      m_ipodViewPortrait(std::make_shared<IpodViewController_ipad>()) {
    bindAction("backAction", &TitleViewController_ipad::backAction);
    bindAction("nextAction", &TitleViewController_ipad::nextAction);
    subscribe({EVENT_PREFS_LOADED, EVENT_MAP_OPTIONS_MENU, EVENT_WILL_ANIMATE_ROTATION, EVENT_DID_ROTATE,
               EVENT_NAVIGATION_STOPPED, EVENT_NAVIGATION_STARTED, KTNav::EVENT_SIGNAL_STRENGTH_CHANGED,
               EVENT_IPOD_PANEL_DISMISS});
}

void TitleViewController_ipad::viewDidLoad() {
    view()->setAutoresizingMask(FlexibleSize);
    m_buttonBar->onIpodAction = [this] { ipodAction(); };

    const ScreenPtr screen = flow().activeController();
    setTitle(send(screen, &ViewController::title));
    setActiveController(screen);
    addContentView(send(screen, &ViewController::view));
    updateLayout();
    updateIpod();
    updateSignal();
}

ViewPtr TitleViewController_ipad::loaded(const ViewPtr& outlet) {
    view();
    return outlet;
}

void TitleViewController_ipad::addContentView(const ViewPtr& screenView) {
    insertAtBack(screenView, *contentView());
}

void TitleViewController_ipad::addTopContentView(const ViewPtr& screenView) {
    insertAtBack(screenView, *topContentView());
}

void TitleViewController_ipad::setTitle(const std::string& title) {
    TitleViewControllerBase::setTitle(title);
    m_fullTitleViewTitle->setText(title);
    m_splitTitleRightTitle->setText(title);
    if (m_buttonBar) {
        m_buttonBar->setTitle(title);
    }
    const ScreenPtr leftPane = send(flow().activeController(), &ManagedViewController::splitScreenAncestor);
    m_splitTitleLeftTitle->setText(send(leftPane, &ViewController::title));
}

void TitleViewController_ipad::setActiveController(const ScreenPtr& /*screen*/) {
    send(m_buttonBar, &TitleButtonBar::followActiveScreen);
    const ButtonImages images = nextButtonImages(flow().activeController());
    for (const auto& button : {m_splitTitleNextButton, m_fullTitleNextButton}) {
        button->setBackgroundImage(Image::named(images.normal));
        button->setBackgroundImage(Image::named(images.highlighted), Highlighted);
        button->stretchBackgroundImages(kNextButtonCapWidth);
    }
    showNextButtonTexts();
    m_splitTitleBackButton->setHidden(!flow().canGoBack());
    m_fullTitleBackButton->setHidden(!flow().canGoBack());
}

void TitleViewController_ipad::showNextButtonTexts() {
    const ScreenPtr screen = flow().activeController();
    for (const auto& button : {m_splitTitleNextButton, m_fullTitleNextButton}) {
        button->setTitle(send(screen, &ManagedViewController::nextButtonText));
        button->setHidden(!send(screen, &ManagedViewController::showNextButton));
    }
}

void TitleViewController_ipad::updateNextButton() {
    showNextButtonTexts();
    updateLayout();
}

KTUI::ViewPtr TitleViewController_ipad::nextButton() {
    for (const auto& button : {m_splitTitleNextButton, m_fullTitleNextButton}) {
        if (button && button->isShowing()) {
            return button;
        }
    }
    return nullptr;
}

void TitleViewController_ipad::updateLayout() {
    if (!isViewLoaded()) {
        return;
    }
    m_buttonBar->updateNavButton();
    const ScreenPtr menu = flow().topActiveController();
    addTopContentView(send(menu, &ViewController::view));
    m_topContent->setHidden(!menu);
}

void TitleViewController_ipad::enableTitleBarShadow() {
    m_splitTitleShadow->setImage(Image::named("background_dropshadow.png"));
}

void TitleViewController_ipad::disableTitleBarShadow() {
    m_splitTitleShadow->setImage(Image::named("background_dropshadow_none.png"));
}

void TitleViewController_ipad::setMapZoomInEnabled(bool enabled) {
    send(m_buttonBar, &TitleButtonBar::setZoomInEnabled, enabled);
}

void TitleViewController_ipad::setMapZoomOutEnabled(bool enabled) {
    send(m_buttonBar, &TitleButtonBar::setZoomOutEnabled, enabled);
}

void TitleViewController_ipad::setMapOrientation(int mode, bool autoCenter) {
    send(m_buttonBar, &TitleButtonBar::setMapOrientation, mode, autoCenter);
}

void TitleViewController_ipad::onEvent(int event, long param1, long /*param2*/) {
    if (!isViewLoaded()) {
        return;
    }
    switch (event) {
    case KTNav::EVENT_SIGNAL_STRENGTH_CHANGED:
        updateSignal();
        break;
    case EVENT_PREFS_LOADED:
        updateIpod();
        break;
    case EVENT_NAVIGATION_STARTED:
    case EVENT_NAVIGATION_STOPPED:
    case EVENT_WILL_ANIMATE_ROTATION:
        updateLayout();
        break;
    case EVENT_DID_ROTATE:
        updateLayout();
        updateIpod();
        break;
    case EVENT_MAP_OPTIONS_MENU:
        m_buttonBar->setMapOptionsOpen(param1 != 0);
        break;
    case EVENT_IPOD_PANEL_DISMISS:
        ipodAction();
        break;
    }
}

void TitleViewController_ipad::updateSignal() {
    m_searching->setHidden(!m_buttonBar->updateGlobe());
}

void TitleViewController_ipad::updateIpod() {
    if (!PrefsManager::isLoaded()) {
        return;
    }
    if (m_ipodIsHidden) {
        m_ipodViewPortrait->minimize();
    } else {
        m_ipodViewPortrait->restore();
    }
    send(m_buttonBar, &TitleButtonBar::setIpodShown, !m_ipodIsHidden);
}

void TitleViewController_ipad::dismissIpod() {
    m_ipodIsHidden = true;
    updateIpod();
}

void TitleViewController_ipad::ipodAction() {
    TitleButtonBar::announceAction();
    playButtonSound();
    m_ipodIsHidden = !m_ipodIsHidden;
    updateIpod();
}

void TitleViewController_ipad::backAction() {
    TitleButtonBar::announceAction();
    send(flow().activeController(), &ManagedViewController::backAction);
}

void TitleViewController_ipad::nextAction() {
    TitleButtonBar::announceAction();
    send(flow().activeController(), &ManagedViewController::nextAction);
}
