#include "app/tablet/FlowController_ipad.h"

#include "KTCore/system/Console.h"
#include "app/flow/GoToMenu.h"
#include "app/screens/search/SelectOriginViewController.h"
#include "app/stores/AppEvents.h"
#include "app/tablet/ScreenTransitions.h"
#include "app/tablet/SwipePager.h"

namespace {

using KTCore::Console;

constexpr const char* kLog = ScreenStacks::kLogCategory;

bool hasDefaultPane(Stack stack) {
    return stack == STACK_GOTO || stack == STACK_SETTINGS;
}

} // namespace

FlowController_ipad::FlowController_ipad() : m_transitions(std::make_shared<ScreenTransitions>(*this)) {}

FlowController_ipad::~FlowController_ipad() = default;

void FlowController_ipad::rootsDidLoad() {
    const std::vector ring{m_stacks.root(STACK_MANEUVER), m_stacks.root(STACK_LIST), m_stacks.root(STACK_STATUS)};
    m_swipePager = std::make_shared<SwipePager>(titleViewController(), ring, [this](const ScreenPtr& screen) {
        setActiveStack(static_cast<Stack>(screen->tag()), Transition::None, false);
    });
}

void FlowController_ipad::appMovedToForeground() {
    FlowControllerBase::appMovedToForeground();
    activate(m_transitions->leftPane());
}

void FlowController_ipad::shutdown() {
    KTUI::releaseLater(std::exchange(m_swipePager, nullptr));
    KTUI::releaseLater(std::exchange(m_transitions, std::make_shared<ScreenTransitions>(*this)));
    KTUI::releaseLater(std::exchange(m_topActiveController, nullptr));
    FlowControllerBase::shutdown();
}

void FlowController_ipad::onEvent(int event, long param1, long param2) {
    FlowControllerBase::onEvent(event, param1, param2);
    if (event == EVENT_WILL_ROTATE || event == EVENT_DID_ROTATE) {
        updateSwipeMode();
    }
}

void FlowController_ipad::showActiveController(Transition transition) {
    m_transitions->animateTo(activeController(), transition);
}

bool FlowController_ipad::isAnimating() const {
    return m_transitions->isAnimating();
}

void FlowController_ipad::updateSwipeMode() {
    if (!m_swipePager) {
        return;
    }
    KTUI::Animation::without([this] {
        m_swipePager->takeDown();
        if (!isRotating() && !isAnimating() && m_swipePager->controllerAllowsSwipe(m_activeController)) {
            m_swipePager->install(m_activeController);
        }
    });
}

void FlowController_ipad::activate(const ScreenPtr& screen) const {
    if (screen && !inBackground()) {
        screen->setActive(true);
    }
}

void FlowController_ipad::refreshTitleBar(const ScreenPtr& screen) {
    titleViewController().setActiveController(screen);
    titleViewController().updateLayout();
}

void FlowController_ipad::updateTitleBarShadow(const ManagedViewController& screen) {
    if (screen.wantsTitleBarShadow()) {
        titleViewController().enableTitleBarShadow();
    } else {
        titleViewController().disableTitleBarShadow();
    }
}

bool FlowController_ipad::canGoBack() const {
    const size_t fixedScreens = hasDefaultPane(m_stacks.active()) ? 2 : 1;
    return !m_topActiveController && m_stacks.depth() > fixedScreens;
}

void FlowController_ipad::pushWithoutAnimation(const ScreenPtr& screen) {
    updateTitleBarShadow(*screen);
    const bool replacesPane = std::exchange(m_popBeforeNextPush, false) && m_activeController;
    const ScreenPtr menu = replacesPane ? m_activeController->splitScreenAncestor() : nullptr;
    if (m_stacks.contains(menu)) {
        popToController(menu, screen, Transition::None);
    } else {
        m_stacks.push(screen);
    }
}

void FlowController_ipad::pushLeftController(const ScreenPtr& left, const ScreenPtr& right, Transition transition) {
    // Not by way of pushWithoutAnimation(), which would first show the left screen as the menu's right pane.
    if (std::exchange(m_popBeforeNextPush, false) && m_activeController) {
        if (const ScreenPtr menu = m_activeController->splitScreenAncestor(); m_stacks.contains(menu)) {
            m_stacks.popTo(menu);
        }
    }
    pushWithoutAnimation(left);
    left->setPopOnResume(true);
    m_stacks.push(right);
    animateToController(right, forPush(transition));
}

void FlowController_ipad::popToController(const ScreenPtr& keep, const ScreenPtr& screen, Transition transition) {
    Console::print(kLog, "popToController %s andPushController %s", ScreenStacks::describe(keep).c_str(),
                   ScreenStacks::describe(screen).c_str());
    if (m_stacks.contains(keep)) {
        m_stacks.popTo(keep);
        m_stacks.push(screen);
        animateToController(screen, forPush(transition));
    }
}

void FlowController_ipad::screenWasUncovered() {
    if (m_stacks.top()->popOnResume()) {
        m_stacks.pop();
    }
    if (m_stacks.top() == menuOf(STACK_GOTO)) {
        selectFirstGoToMenuItem();
    } else if (const auto menu = std::dynamic_pointer_cast<SelectOriginViewController>(m_stacks.top())) {
        selectFirstSelectOriginMenuItem(*menu);
    }
    updateTitleBarShadow(*m_stacks.top());
}

void FlowController_ipad::stackDidBecomeActive() {
    if (m_stacks.active() == STACK_SETTINGS) {
        m_stacks.push(createSettingsPane());
        KTUI::send(menuOf(STACK_SETTINGS), &CategoryViewController::setListItemToSelect, kFirstRow);
    } else if (m_stacks.active() == STACK_GOTO) {
        selectFirstGoToMenuItem();
    }
}

std::shared_ptr<CategoryViewController> FlowController_ipad::menuOf(Stack stack) const {
    return std::dynamic_pointer_cast<CategoryViewController>(m_stacks.root(stack));
}

void FlowController_ipad::selectFirstGoToMenuItem() {
    m_stacks.push(createGoToPane());
    const auto menu = menuOf(STACK_GOTO);
    switch (m_handOver.source) {
    case HandOver::Source::Map:
        menu->setTagToSelect(GOTO_ZIBZIB);
        break;
    case HandOver::Source::Link:
        menu->setListItemToSelect(CategoryViewController::kClearSelection);
        break;
    case HandOver::Source::None:
        menu->setListItemToSelect(kFirstRow);
        break;
    }
}

void FlowController_ipad::handOverToGoTo(HandOver place) {
    withdrawWaypointChoice();
    m_handOver = std::move(place);
    selectGoTo();
    m_handOver = {};
}

void FlowController_ipad::selectPrimaryController(Stack stack) {
    if (!menuIsUp()) {
        FlowControllerBase::selectPrimaryController(stack);
        return;
    }
    menuAction();
    setActiveStack(stack, stack == m_stacks.active() ? Transition::Backward : Transition::Forward, true);
}

bool FlowController_ipad::menuIsUp() const {
    return m_topActiveController && m_topActiveController->isTabletMainMenu();
}

void FlowController_ipad::menuAction() {
    Console::print(kLog, "menuAction");
    if (menuIsUp()) {
        popTopController();
    } else {
        pushTopController(createMenu());
    }
}

void FlowController_ipad::dismissMenu() {
    if (menuIsUp()) {
        popTopController();
    }
}

void FlowController_ipad::pushTopController(const ScreenPtr& screen) {
    KTUI::releaseLater(std::exchange(m_topActiveController, screen));
    titleViewController().addTopContentView(screen->view());
    screen->setVisible(true);
    if (!isAnimating()) {
        activate(m_activeController);
    }
    refreshTitleBar(screen);
}

void FlowController_ipad::popTopController() {
    if (const ScreenPtr screen = m_topActiveController) {
        screen->startCloseAnimation(guard([this] { endCloseAnimation(); }));
    }
}

void FlowController_ipad::endCloseAnimation() {
    const ScreenPtr screen = std::exchange(m_topActiveController, nullptr);
    if (!screen) {
        return;
    }
    KTUI::releaseLater(screen);
    titleViewController().removeContentView(screen->view());
    // Otherwise the end of the transition sees to it.
    if (!isAnimating()) {
        activate(m_activeController);
    }
    refreshTitleBar(m_activeController);
}
