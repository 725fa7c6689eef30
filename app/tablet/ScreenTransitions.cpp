#include "app/tablet/ScreenTransitions.h"

#include "KTCore/system/Console.h"
#include "KTUI/Theme.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/tablet/ContentGeometry.h"
#include "app/tablet/FlowController_ipad.h"

namespace {

using KTCore::Console;
using KTUI::Animation;

constexpr const char* kLog = ScreenStacks::kLogCategory;

void logScreen(const char* step, const ScreenPtr& screen) {
    Console::print(kLog, "%s %s", step, ScreenStacks::describe(screen).c_str());
}

KTUI::ViewPtr viewOf(const ScreenPtr& screen) {
    return screen ? screen->view() : nullptr;
}

bool isMenu(const ScreenPtr& screen) {
    return screen && screen->isTabletMainMenu();
}

bool animatesItself(const ScreenPtr& screen) {
    return screen && screen->selfAnimating();
}

/// The mask keeps the view in its place through a rotation.
void place(const KTUI::ViewPtr& view, const KTUI::Rect& frame, float offset, unsigned mask = KTUI::FlexibleSize) {
    if (view) {
        view->setFrame(frame.moved({offset, 0}));
        view->setAutoresizingMask(mask);
    }
}

} // namespace

bool ScreenTransitions::Move::endsUnderFullTitle() const {
    return !endsSplit() && target->showFullTitle();
}

void ScreenTransitions::animateTo(const ScreenPtr& target, Transition transition) {
    Console::print(kLog, "animateToController %s from %s", ScreenStacks::describe(target).c_str(),
                   ScreenStacks::describe(m_shown).c_str());
    if (target == m_shown) {
        m_parked.reset();
        return;
    }
    Move move{target, target->splitScreenAncestor(), m_shown, m_leftPane, transition};
    move.kind = kindOf(move);
    if (!move.isOutOfTurn() && std::exchange(m_isAnimating, true)) {
        park(target, transition);
    } else {
        run(move);
    }
}

ScreenTransitions::Kind ScreenTransitions::kindOf(const Move& move) {
    const bool startsSplit = move.outgoingLeft && !isMenu(move.outgoing);
    const bool endsSplit = move.targetLeft && !isMenu(move.target);
    if (!startsSplit) {
        return endsSplit ? Kind::FullToSplit : Kind::FullToFull;
    }
    if (!endsSplit) {
        return Kind::SplitToFull;
    }
    return move.targetLeft == move.outgoingLeft ? Kind::SameLeftPane : Kind::SplitToSplit;
}

void ScreenTransitions::park(const ScreenPtr& target, Transition transition) {
    if (m_parked) {
        logScreen("clear pending animation of", m_parked->target);
    }
    logScreen("push animation of", target);
    m_parked = Request{target, transition};
}

void ScreenTransitions::run(const Move& move) {
    // First of all, for a screen that hears of its coming may already ask for the next.
    m_shown = move.target;
    Animation::without([&] {
        m_flow.updateSwipeMode();
        if (move.transition != Transition::Overlay) {
            chooseTitleView(move);
        }
        addViews(move);
        if (move.transition != Transition::Overlay) {
            placeTitleViews(0, 0);
            placeTarget(move, 0, false);
        }
        exchangeStates(move);
    });
    if (move.transition == Transition::Overlay) {
        complete({move.target, move.targetLeft, nullptr, move.outgoingLeft, move.transition, move.kind});
    } else if (move.transition == Transition::None || move.transition == Transition::Immediate) {
        jump(move);
    } else {
        slide(move);
    }
    move.target->updateLayout();
}

void ScreenTransitions::chooseTitleView(const Move& move) const {
    title().removeContentView(title().fullTitleView());
    title().removeContentView(title().splitTitleView());
    if (move.kind != Kind::FullToFull) {
        title().addContentView(title().splitTitleView());
    }
    if (move.endsUnderFullTitle()) {
        title().addContentView(title().fullTitleView());
    }
}

/// Each view goes behind those before it.
void ScreenTransitions::addViews(const Move& move) const {
    const auto add = [this](const ScreenPtr& screen) {
        if (animatesItself(screen)) {
            title().addTopContentView(screen->view());
        } else if (screen) {
            title().addContentView(screen->view());
        }
    };
    if (!animatesItself(move.target)) {
        add(move.targetLeft);
    }
    if (!move.isOutOfTurn() && move.outgoingLeft && move.outgoingLeft != move.targetLeft) {
        if (isMenu(move.outgoing)) {
            title().removeContentView(move.outgoingLeft->view());
        } else {
            add(move.outgoingLeft);
        }
    }
    add(move.target);
    if ((!move.isOutOfTurn() || animatesItself(move.outgoing)) && move.outgoing != move.targetLeft) {
        add(move.outgoing);
    }
}

void ScreenTransitions::exchangeStates(const Move& move) const {
    move.target->view()->setHidden(false);
    move.target->setVisible(true);
    KTUI::send(move.targetLeft, &ManagedViewController::setVisible, true);
    KTUI::send(move.outgoing, &ManagedViewController::setActive, false);
    KTUI::send(move.outgoingLeft, &ManagedViewController::setActive, false);
}

void ScreenTransitions::jump(const Move& move) {
    if (animatesItself(move.outgoing)) {
        move.outgoing->startCloseAnimation(guard([this, move] { complete(move); }));
    } else {
        complete(move);
    }
}

void ScreenTransitions::slide(const Move& move) {
    const ContentGeometry area{title().contentView()->size()};
    const float distance = move.kind == Kind::SameLeftPane ? area.rightPane().width : area.size.width;
    const float start = move.transition == Transition::Forward ? distance : -distance;
    const bool belowTitleBand = move.endsUnderFullTitle();
    Animation::without([&] {
        placeOutgoing(move, 0);
        placeTarget(move, start, belowTitleBand);
        placeTitleViews(move.kind == Kind::FullToSplit ? start : 0, move.kind == Kind::SplitToFull ? start : 0);
    });
    const auto arrive = [&] {
        placeOutgoing(move, -start);
        placeTarget(move, 0, belowTitleBand);
        placeTitleViews(move.kind == Kind::SplitToFull ? -start : 0, 0);
    };
    animate(KTUI::Timing::kDefaultSeconds, arrive, [this, move] { complete(move); });
}

void ScreenTransitions::placeTarget(const Move& move, float offset, bool belowTitleBand) const {
    const ContentGeometry area{title().contentView()->size()};
    if (move.endsSplit()) {
        // Two light lists would otherwise run into each other.
        move.targetLeft->view()->setBorder(KTUI::Theme::kSeparator);
        place(viewOf(move.target), area.rightPane(), offset);
        place(viewOf(move.targetLeft), area.leftPane(), move.kind == Kind::SameLeftPane ? 0 : offset,
              KTUI::FlexibleHeight);
    } else {
        place(viewOf(move.target), belowTitleBand ? area.belowTitleBand() : area.full(), offset);
    }
}

void ScreenTransitions::placeOutgoing(const Move& move, float offset) const {
    const ContentGeometry area{title().contentView()->size()};
    if (move.outgoing != move.targetLeft) {
        place(viewOf(move.outgoing), move.startsSplit() ? area.rightPane() : area.full(), offset);
    }
    if (move.startsSplit() && move.kind != Kind::SameLeftPane) {
        place(viewOf(move.outgoingLeft), area.leftPane(), offset, KTUI::FlexibleHeight);
    }
}

void ScreenTransitions::placeTitleViews(float splitOffset, float fullOffset) const {
    const ContentGeometry area{title().contentView()->size()};
    place(title().splitTitleView(), area.titleView(), splitOffset, KTUI::FlexibleWidth);
    place(title().fullTitleView(), area.titleView(), fullOffset, KTUI::FlexibleWidth);
}

void ScreenTransitions::complete(const Move& move) {
    logScreen("flowAnimationDidStop", move.outgoing);
    const ScreenPtr keptLeft = move.target == m_shown ? move.targetLeft : m_shown->splitScreenAncestor();
    for (const ScreenPtr& screen : {move.outgoing, move.outgoingLeft}) {
        if (screen != keptLeft && screen != m_shown) {
            takeAway(screen);
        }
    }
    if (isMenu(move.outgoing)) {
        m_flow.m_stacks.remove(move.outgoing);
    }
    if (move.kind == Kind::SplitToFull) {
        // Left beside the content area, it would come back into sight when that widens.
        title().removeContentView(title().splitTitleView());
    }
    m_leftPane = move.isOutOfTurn() ? nullptr : move.targetLeft;
    // A screen that is about to be left again never becomes active; one that appears may ask for the next.
    if (!m_parked) {
        m_flow.activate(m_shown);
    }
    m_flow.updateTitle();
    m_flow.refreshTitleBar(m_flow.activeController());
    m_flow.activate(m_leftPane);
    m_isAnimating = false;
    if (m_parked) {
        runParked();
    } else {
        m_flow.activate(m_shown);
        m_flow.updateSwipeMode();
        m_flow.giveKeysToArrivedScreen();
    }
}

void ScreenTransitions::takeAway(const ScreenPtr& screen) const {
    if (screen) {
        title().removeContentView(screen->view());
        screen->setVisible(false);
        KTUI::releaseLater(screen);
    }
}

void ScreenTransitions::runParked() {
    const Request request = *std::exchange(m_parked, std::nullopt);
    logScreen("run stacked animation of", request.target);
    animateTo(request.target, request.transition);
}

TitleViewControllerInterface& ScreenTransitions::title() const {
    return m_flow.titleViewController();
}
