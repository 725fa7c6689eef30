#include "app/flow/FlowControllerBase.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/MainThread.h"
#include "KTNav/NavEvents.h"
#include "KTUI/Alert.h"
#include "KTUI/TextInput.h"
#include "KTUI/Theme.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/flow/AlertQueue.h"
#include "app/flow/MapScreen.h"
#include "app/flow/StartUpOffers.h"
#include "app/screens/account/IdFrontPageViewController.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

namespace {

using KTCore::EventManager;

KTUI::TextInput* firstField(const KTUI::View& view) {
    for (const KTUI::ViewPtr& subview : view.subviews()) {
        auto* field = dynamic_cast<KTUI::TextInput*>(subview.get());
        if (field && field->isShowing() && field->isEnabled()) {
            return field;
        }
        if (KTUI::TextInput* below = firstField(*subview)) {
            return below;
        }
    }
    return nullptr;
}

bool isGuiding() {
    return app().guidanceLayer()->isGuidanceActive();
}

} // namespace

FlowControllerBase::FlowControllerBase()
    : m_alerts(std::make_shared<AlertQueue>()), m_offers(std::make_shared<StartUpOffers>(*this, *m_alerts)) {}

FlowControllerBase::~FlowControllerBase() {
    retire();
    if (const auto* application = KTUI::Application::shared()) {
        application->mainWindow()->onKeyCommand = nullptr;
        application->mainWindow()->onFocusKey = nullptr;
        application->mainWindow()->currentScreen = nullptr;
        application->mainWindow()->setRootViewController(nullptr);
    }
    m_title.reset();
    KTUI::releaseNow();
}

void FlowControllerBase::startSplash() {
    const auto window = app().window();
    window->setBackgroundColor(KTUI::Theme::kBackground);
    m_title = createTitle();
    const KTUI::ViewPtr view = m_title->view();
    view->setFrame(window->bounds());
    view->setAutoresizingMask(KTUI::FlexibleSize);
    window->addSubview(view);
    window->setRootViewController(m_title);
    window->onKeyCommand = [this](const KTUI::KeyEvent& event) { return keyCommand(event); };
    window->onFocusKey = [this] { send(m_activeController, &ManagedViewController::willMoveFocus); };
    window->currentScreen = [this] { return std::shared_ptr<KTUI::Owner>(m_activeController); };
}

void FlowControllerBase::giveKeysToArrivedScreen() {
    const auto* application = KTUI::Application::shared();
    const std::shared_ptr<KTUI::Window> window = application ? application->mainWindow() : nullptr;
    if (!window || !m_activeController || !window->keysInUse() || window->keysAreHeld() || window->modalOverlay()) {
        return;
    }
    if (const KTUI::ViewPtr next = m_title->nextButton(); next && next->isShowing()) {
        window->focusControl(next);
    } else if (m_activeController->takesKeysOnArrival()) {
        window->focusFirstIn(*m_activeController->view());
    }
}

bool FlowControllerBase::keyCommand(const KTUI::KeyEvent& event) {
    if (event.key == KTUI::Key::Escape && m_accountModal) {
        // The card closes by its own; Settings under it stays.
        m_accountModalEscaped = true;
        return false;
    }
    if (event.key == KTUI::Key::Escape && !event.control) {
        return leaveSettings();
    }
    if (!event.isText("f") || !event.control || m_stacks.active() == STACK_NONE) {
        return false;
    }
    openSearch();
    if (m_activeController) {
        m_activeController->view()->layoutIfNeeded();
        send(firstField(*m_activeController->view()), &KTUI::View::becomeFirstResponder);
    }
    return true;
}

bool FlowControllerBase::leaveSettings() {
    // A page under the first has its back button for Escape, and the menu closes by its own.
    if (m_stacks.active() != STACK_SETTINGS || canGoBack() || topActiveController() ||
        m_stackBeforeSettings == STACK_NONE) {
        return false;
    }
    playButtonSound();
    selectPrimaryController(m_stackBeforeSettings);
    return true;
}

void FlowControllerBase::initialize() {
    for (const Stack stack :
         {STACK_LIST, STACK_FIND, STACK_MAP, STACK_GOTO, STACK_SETTINGS, STACK_COMPASS, STACK_STATUS, STACK_MANEUVER}) {
        m_stacks.link(createRoot(stack), stack);
    }
    rootsDidLoad();
    restoreStack();
    subscribe({EVENT_PREFS_WILL_SAVE, EVENT_WILL_ROTATE, EVENT_DID_ROTATE, EVENT_ACCOUNT_LOGIN_REQUIRED,
               EVENT_PRECACHE_RESUME_OFFER, EVENT_PRECACHE_COMPLETE, EVENT_APP_BACKGROUND, EVENT_ACCOUNT_LOGIN_RESULT,
               EVENT_VOICE_RESUME_CHECK_DONE, KTNav::EVENT_LOCATION_CHANGED, EVENT_NAVIGATION_STARTED,
               EVENT_NAVIGATION_ARRIVED, EVENT_NAVIGATION_STOPPED});
    if (AppDelegate::deviceSupportsExternalDisplay() && ExternalDisplay::isScreenAttached()) {
        startExternal();
        EventManager::broadcastEvent(EVENT_EXTERNAL_DISPLAY_CHANGED);
    }
}

void FlowControllerBase::restoreStack() {
    const int stored = PrefsManager::get(PrefIntegerName::LastActiveStack);
    const bool exists = ScreenStacks::isValid(stored) && m_stacks.root(static_cast<Stack>(stored));
    setActiveStack(exists ? static_cast<Stack>(stored) : STACK_FIND, Transition::None, false);
    if (m_stacks.active() == STACK_FIND && PrefsManager::get(PrefBooleanName::ShowTraffic)) {
        openTrafficMap();
    }
}

void FlowControllerBase::rememberStack() const {
    if (m_stacks.active() != STACK_NONE) {
        const auto map = activeAs<MapScreen>();
        PrefsManager::set(PrefIntegerName::LastActiveStack, m_stacks.active());
        PrefsManager::set(PrefBooleanName::ShowTraffic, map && map->isTrafficView());
    }
}

void FlowControllerBase::shutdown() {
    retire();
    stopExternal();
    m_start.abandon();
    KTUI::releaseLater(m_title->modalViewController());
    m_title->dismissModalViewController(false);
    m_accountModal.reset();
    m_probeOptIn.reset();
    m_alerts->endTurn(this);
    m_selectedDestination = nullptr;
    m_selectedCheckin.reset();
    KTUI::releaseLater(std::exchange(m_activeController, nullptr));
    m_stacks.clear();
    KTUI::releaseNow();
}

void FlowControllerBase::onEvent(int event, long param1, long /*param2*/) {
    switch (event) {
    case EVENT_PREFS_WILL_SAVE:
        rememberStack();
        break;
    case EVENT_ACCOUNT_LOGIN_RESULT:
        if (param1 != 0) {
            m_start.signedIn();
        }
        break;
    case EVENT_ACCOUNT_LOGIN_REQUIRED:
        askForAccount(param1 != 0);
        break;
    case EVENT_APP_BACKGROUND:
        if (param1 == 0 && !isGuiding() && StartSequence::shouldRemindOfAccount()) {
            openIdFrontPage(true);
        }
        break;
    case EVENT_PRECACHE_RESUME_OFFER:
        if (m_start.disclaimerAgreedTo()) {
            m_offers->offer(param1 == 1);
        }
        break;
    case EVENT_PRECACHE_COMPLETE:
        KTUI::Alert::present("", getString("PrecacheCompleteMessage"), {getString("OK")});
        break;
    case EVENT_VOICE_RESUME_CHECK_DONE:
        m_offers->countLaunchForReview();
        break;
    case EVENT_NAVIGATION_STARTED:
    case EVENT_NAVIGATION_STOPPED:
        // The guidance map comes in only after the start's announcement. A new trip leaves the one before as a stop
        // does, and goes on to its calculation, its failure or its low-signal options only after that announcement.
        KTCore::postToMainThread(guard([this] { m_alerts->showKeptBack(); }));
        break;
    case KTNav::EVENT_LOCATION_CHANGED:
    case EVENT_NAVIGATION_ARRIVED:
        m_alerts->showKeptBack();
        break;
    default:
        break;
    }
}

void FlowControllerBase::askForAccount(bool wasRefused) {
    setAskedToSignInAgain(false);
    if (isGuiding() || m_accountModal || !m_start.disclaimerAgreedTo()) {
        return;
    }
    const auto page = std::make_shared<IdFrontPageViewController>();
    pushAccountModal(page);
    const SubscriptionManager& account = SubscriptionManager::sharedInstance();
    if (!wasRefused || !account.hasAccountCredentials() || account.usingAutoGeneratedCredentials()) {
        return;
    }
    // Most often the password was changed on another device: the user signs in again to the same account.
    if (account.usingFacebookCredentials()) {
        page->askToSignInAgain(IdFrontPageViewController::SignInWay::Facebook);
    } else {
        setAccountEmail(account.getUsername());
        page->askToSignInAgain(IdFrontPageViewController::SignInWay::Address);
    }
    setAskedToSignInAgain(true);
}

void FlowControllerBase::appMovedToBackground() {
    KTUI::send(m_activeController, &ManagedViewController::viewWillDisappear, false);
    KTUI::send(m_activeController, &ManagedViewController::viewDidDisappear, false);
    m_inBackground = true;
    stopExternal();
    EventManager::broadcastEvent(EVENT_EXTERNAL_DISPLAY_CHANGED);
}

void FlowControllerBase::appMovedToForeground() {
    m_inBackground = false;
    if (const ScreenPtr screen = m_activeController) {
        screen->viewWillAppear(false);
        // One that came to the front in the background has yet to become active.
        if (screen->active()) {
            screen->viewDidAppear(false);
        } else {
            screen->setActive(true);
        }
    }
    startExternal();
    EventManager::broadcastEvent(EVENT_EXTERNAL_DISPLAY_CHANGED);
}

void FlowControllerBase::startExternal() {
    m_externalDisplay.start([this] { return createExternalMap(); }, externalAccessory());
}

void FlowControllerBase::screenChanged() {
    if (!ExternalDisplay::isScreenAttached()) {
        stopExternal();
    } else if (AppDelegate::deviceSupportsExternalDisplay()) {
        KTCore::Console::print("App", "Screen connected");
        startExternal();
    } else {
        return;
    }
    EventManager::broadcastEvent(EVENT_EXTERNAL_DISPLAY_CHANGED);
}

bool FlowControllerBase::isTablet() const {
    return AppDelegate::isTablet();
}

KTUI::Orientation FlowControllerBase::orientation() const {
    return m_title ? m_title->interfaceOrientation() : KTUI::Orientation::Portrait;
}

void FlowControllerBase::updateTitle() {
    if (m_title && m_activeController) {
        m_title->setTitle(m_activeController->title());
    }
}

void FlowControllerBase::refreshOrientation() {
    EventManager::broadcastEvent(EVENT_DID_ROTATE);
}

void FlowControllerBase::layOverEverything(KTUI::ViewController& controller) {
    m_title->layOverEverything(controller.view());
    // A panel that comes with nothing touched, such as those of the first start, shows the keys where Return goes.
    const auto* application = KTUI::Application::shared();
    const std::shared_ptr<KTUI::Window> window = application ? application->mainWindow() : nullptr;
    if (window && !window->touchedLast() && !window->keysAreHeld() && !window->modalOverlay()) {
        window->focusDefaultIn(*controller.view());
    }
}

void FlowControllerBase::addAlertView(std::shared_ptr<KTUI::Alert> alert) {
    m_alerts->add(alert);
}

void FlowControllerBase::setSelectedDestination(Destination* destination) {
    m_selectedDestination = destination;
    EventManager::broadcastEvent(EVENT_SELECTED_DESTINATION_CHANGED);
}

void FlowControllerBase::setSelectedCheckin(std::shared_ptr<Checkin> checkin) {
    m_selectedCheckin = std::move(checkin);
    if (activeAs<MapScreen>() && m_stacks.depth() > 1) {
        popController(Transition::Push);
    }
    EventManager::broadcastEvent(EVENT_SELECTED_CHECKIN_CHANGED);
}
