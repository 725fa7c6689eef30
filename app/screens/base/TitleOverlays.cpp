#include "app/screens/base/TitleOverlays.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"

namespace {

std::function<void()> guidanceAction(void (GuidanceLayer::*operation)()) {
    return [operation] {
        playButtonSound();
        KTUI::send(app().guidanceLayer(), operation);
    };
}

} // namespace

TitleOverlays::TitleOverlays(TitleViewControllerInterface& container) : m_container(container) {
    bindAction("activitySimpleCloseAction", &TitleOverlays::activitySimpleCloseAction);
    bindAction("activityCloseAction", guidanceAction(&GuidanceLayer::stopGuidance));
    bindAction("activityMoreOptionsAction", guidanceAction(&GuidanceLayer::showMoreOptions));
    bindAction("errorCloseAction", guidanceAction(&GuidanceLayer::stopGuidance));
    bindAction("errorRetryAction", guidanceAction(&GuidanceLayer::retryGuidance));
    bindAction("promptDrivingModeAction", &TitleOverlays::promptDrivingModeAction);
    bindAction("promptCloseAction", &TitleOverlays::promptCloseAction);
    subscribe({EVENT_SUGGEST_DRIVING_MODE});
}

void TitleOverlays::loadViews() {
    if (!m_activityView) {
        loadLayout("TitleOverlays");
    }
}

void TitleOverlays::addFullScreenModalView(const KTUI::ViewPtr& overlay, const KTUI::ViewPtr& beneath) {
    const KTUI::ViewPtr screen = m_container.rotatingView();
    if (beneath) {
        screen->insertSubviewBelow(overlay, beneath);
    } else {
        screen->addSubview(overlay);
    }
    overlay->setFrame(screen->bounds());
}

void TitleOverlays::showActivityView(const std::string& title, const std::string& message, bool showOptionsButton,
                                     const KTUI::ViewPtr& beneath) {
    loadViews();
    m_activityTitle->setText(title);
    m_activityMessage->setText(message);
    m_activityMoreOptionsButton->setHidden(!showOptionsButton);
    addFullScreenModalView(m_activityView, beneath);
}

void TitleOverlays::showErrorView(const std::string& title, const std::string& message) {
    loadViews();
    m_errorTitle->setText(title);
    m_errorMessage->setText(message);
    m_container.addModalView(m_errorView, true);
}

void TitleOverlays::showActivitySimpleView(const std::string& title, const std::string& message,
                                           KTUI::Callback<void()> onCancel) {
    loadViews();
    m_activitySimpleTitle->setText(title);
    m_activitySimpleMessage->setText(message);
    m_activitySimpleCallback = std::move(onCancel);
    addFullScreenModalView(m_activitySimpleView);
}

void TitleOverlays::activitySimpleCloseAction() {
    playButtonSound();
    hideActivitySimpleView();
    m_activitySimpleCallback();
}

void TitleOverlays::onEvent(int /*event*/, long /*param1*/, long /*param2*/) {
    showPrompt();
}

void TitleOverlays::showPrompt() {
    loadViews();
    m_container.addModalView(m_promptView, true);
    m_promptViewTimer.once(kPromptSeconds, [this] { endPrompt(); });
}

void TitleOverlays::endPrompt() {
    m_promptView->removeFromSuperview();
    m_promptViewTimer.stop();
}

void TitleOverlays::promptCloseAction() {
    playButtonSound();
    endPrompt();
}

void TitleOverlays::promptDrivingModeAction() {
    promptCloseAction();
    app().guidanceLayer()->rerouteInDrivingMode();
}
