#include "app/phone/ScreenSlides.h"

#include "app/flow/FlowControllerBase.h"
#include "app/screens/base/ManagedViewController.h"

using KTUI::Animation;

void ScreenSlides::animateTo(const ScreenPtr& target, Transition transition) {
    if (target == m_shown) {
        m_waiting.reset();
        return;
    }
    if (std::exchange(m_isAnimating, true)) {
        m_waiting = {target, transition};
        return;
    }
    // First of all, for a screen that hears of its coming may already ask for the next.
    const ScreenPtr outgoing = std::exchange(m_shown, target);
    Animation::without([&] { bringIn(outgoing); });

    if (outgoing && (transition == Transition::Forward || transition == Transition::Backward)) {
        slide(outgoing, transition);
    } else if (outgoing && outgoing->selfAnimating()) {
        outgoing->startCloseAnimation(guard([this, outgoing] { complete(outgoing); }));
    } else {
        complete(outgoing);
    }
}

void ScreenSlides::bringIn(const ScreenPtr& outgoing) const {
    TitleViewControllerInterface& title = m_flow.titleViewController();
    KTUI::View::dismissKeyboard();
    const KTUI::ViewPtr view = m_shown->view();
    // The screen is to lay itself out for the content area that it will have.
    title.setActiveController(m_shown);
    if (m_shown->isTopView()) {
        title.addContentViewOnTop(view);
    } else {
        title.addContentView(view);
    }
    view->setHidden(false);
    m_shown->setVisible(true);
    KTUI::send(outgoing, &ManagedViewController::setActive, false);
    title.updateLayout();
}

void ScreenSlides::slide(const ScreenPtr& outgoing, Transition transition) {
    const float width = m_flow.contentView()->width();
    const float start = transition == Transition::Forward ? width : -width;
    Animation::without([&] { m_shown->view()->setX(start); });
    const auto arrive = [&] {
        m_shown->view()->setX(0);
        outgoing->view()->setX(-start);
    };
    animate(KTUI::Timing::kDefaultSeconds, arrive, [this, outgoing] { complete(outgoing); });
}

void ScreenSlides::complete(const ScreenPtr& outgoing) {
    takeAway(outgoing);
    m_isAnimating = false;
    if (const auto next = std::exchange(m_waiting, std::nullopt)) {
        // A screen that is about to be left again never becomes active.
        animateTo(next->first, next->second);
    } else if (!m_flow.inBackground()) {
        // A copy, for a screen that appears may ask for the next.
        ScreenPtr(m_shown)->setActive(true);
        m_flow.giveKeysToArrivedScreen();
    }
}

void ScreenSlides::takeAway(const ScreenPtr& screen) const {
    if (!screen) {
        return;
    }
    if (screen == m_flow.navigationViewController()) {
        screen->view()->setHidden(true);
    } else {
        m_flow.titleViewController().removeContentView(screen->view());
    }
    screen->setVisible(false);
    KTUI::releaseLater(screen);
}
