#include "app/flow/FlowControllerBase.h"

#include <algorithm>
#include <array>

#include "KTCore/system/Console.h"
#include "KTNav/location/LocationManager.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/flow/AlertQueue.h"
#include "app/flow/MapScreen.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/stores/PrefsManager.h"

namespace {

using KTCore::Console;

constexpr const char* kLog = ScreenStacks::kLogCategory;

} // namespace

bool FlowControllerBase::activeControllerIsMainMap() const {
    return m_activeController && m_activeController == navigationViewController();
}

bool FlowControllerBase::guidanceIsInFrontOfAMovingCar() const {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const bool guides = guidance.isGuidanceActive() || guidance.isStartingGuidance();
    if (!guides || guidance.haveArrived() || KTNav::LocationManager::getActiveLocation()->getSpeed() <= 0) {
        return false;
    }
    // Until the route is found the screen that asked for it stays; guidance brings its map in as it begins.
    if (guidance.state() != GUIDANCE_LAYER_GUIDING) {
        return true;
    }
    // Besides the map, the pages of the coming turns follow guidance.
    return std::ranges::any_of(std::array{STACK_MAP, STACK_MANEUVER, STACK_LIST}, [this](Stack stack) {
        return m_activeController && m_activeController == m_stacks.root(stack);
    });
}

Transition FlowControllerBase::forPush(Transition transition) {
    return transition == Transition::Push ? Transition::Forward : transition;
}

void FlowControllerBase::animateToController(const ScreenPtr& screen, Transition transition) {
    if (!screen) {
        return;
    }
    KTUI::releaseLater(std::exchange(m_activeController, screen));
    Console::print(kLog, "active controller is %s", ScreenStacks::describe(screen).c_str());
    showActiveController(transition == Transition::Push ? Transition::Backward : transition);
    m_alerts->showKeptBack();
}

void FlowControllerBase::pushController(ScreenPtr screen, Transition transition) {
    if (screen) {
        pushWithoutAnimation(screen);
        animateToLastController(forPush(transition));
    }
}

void FlowControllerBase::back() {
    if (canGoBack()) {
        popController(Transition::Push);
    }
}

void FlowControllerBase::popController(Transition transition) {
    popControllerWithoutAnimation();
    animateToLastController(transition);
}

void FlowControllerBase::popControllerWithoutAnimation() {
    Console::print(kLog, "popControllerWithoutAnimation");
    if (m_stacks.pop()) {
        screenWasUncovered();
        m_activeController = m_stacks.top();
    }
}

bool FlowControllerBase::popToFlaggedScreen(unsigned flag) {
    if (!m_activeController || !m_activeController->checkAncestrySpecialStateFlag(flag)) {
        return false;
    }
    m_stacks.popTo(m_stacks.findFlagged(flag));
    screenWasUncovered();
    m_activeController = m_stacks.top();
    return true;
}

void FlowControllerBase::clearStack(Transition transition) {
    Console::print(kLog, "clearStack");
    m_stacks.popTo(m_stacks.root(m_stacks.active()));
    animateToLastController(transition);
}

void FlowControllerBase::clearAllStacks() {
    for (int stack = 0; stack < STACK_COUNT; ++stack) {
        m_stacks.clearToRoot(static_cast<Stack>(stack));
    }
    m_stacks.setActive(STACK_FIND);
    animateToLastController(Transition::Backward);
}

void FlowControllerBase::setActiveStack(Stack stack, Transition transition, bool clearActiveStack) {
    Console::print(kLog, "setActiveStack to %d", stack);
    const Stack old = m_stacks.active();
    if (stack == STACK_SETTINGS && old != STACK_SETTINGS) {
        m_stackBeforeSettings = old;
    }
    m_stacks.setActive(stack);
    if (clearActiveStack) {
        m_stacks.clearToRoot(old, "old stack");
    }
    stackDidBecomeActive();
    animateToLastController(stack > old ? forPush(transition) : transition);
}

void FlowControllerBase::selectPrimaryController(Stack stack) {
    Console::print(kLog, "selectPrimaryController %d activeStack %d", stack, m_stacks.active());
    setActiveStack(stack, stack < m_stacks.active() ? Transition::Backward : Transition::Forward, true);
}

void FlowControllerBase::selectFind() {
    Console::print(kLog, "selectFind");
    selectPrimaryController(STACK_FIND);
}

void FlowControllerBase::selectMap() {
    Console::print(kLog, "selectMap");
    selectPrimaryController(STACK_MAP);
}

void FlowControllerBase::startGuidance() {
    setActiveStack(STACK_MAP, Transition::Forward, true);
    KTUI::send(std::dynamic_pointer_cast<MapScreen>(navigationViewController()), &MapScreen::setZibZibEnabled, false);
    // Should the process die on the way, the resumed guidance comes up on the map.
    PrefsManager::saveState();
}
