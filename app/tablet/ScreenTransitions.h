#pragma once

#include "app/core/FlowControllerInterface.h"

#include <optional>

class FlowController_ipad;

/// Moves the views when one tablet screen gives way to another, alone or as a pair of panes. One transition runs at a
/// time; of those asked for meanwhile, the latest follows it.
class ScreenTransitions : public KTUI::Owner {
public:
    explicit ScreenTransitions(FlowController_ipad& flow) : m_flow(flow) {}

    /// Asking for the screen that is there, or on its way, only drops the waiting transition.
    void animateTo(const ScreenPtr& target, Transition transition);
    bool isAnimating() const { return m_isAnimating; }
    /// The left pane on show, or null.
    const ScreenPtr& leftPane() const { return m_leftPane; }

private:
    enum class Kind { FullToFull, FullToSplit, SplitToFull, SplitToSplit, SameLeftPane };

    struct Move {
        ScreenPtr target;
        ScreenPtr targetLeft;
        ScreenPtr outgoing;
        ScreenPtr outgoingLeft;
        Transition transition;
        Kind kind = Kind::FullToFull;

        /// Whether it leaves the running transition, and the views that are there, alone.
        bool isOutOfTurn() const { return transition == Transition::Overlay || transition == Transition::Immediate; }
        bool startsSplit() const { return kind != Kind::FullToFull && kind != Kind::FullToSplit; }
        bool endsSplit() const { return kind != Kind::FullToFull && kind != Kind::SplitToFull; }
        bool endsUnderFullTitle() const;
    };

    struct Request {
        ScreenPtr target;
        Transition transition;
    };

    static Kind kindOf(const Move& move);
    void park(const ScreenPtr& target, Transition transition);
    void run(const Move& move);
    void chooseTitleView(const Move& move) const;
    void addViews(const Move& move) const;
    void exchangeStates(const Move& move) const;
    void jump(const Move& move);
    void slide(const Move& move);
    void placeTarget(const Move& move, float offset, bool belowTitleBand) const;
    void placeOutgoing(const Move& move, float offset) const;
    void placeTitleViews(float splitOffset, float fullOffset) const;
    void complete(const Move& move);
    void takeAway(const ScreenPtr& screen) const;
    void runParked();
    TitleViewControllerInterface& title() const;

    FlowController_ipad& m_flow;
    /// The target of the last transition, and so the outgoing screen of the next.
    ScreenPtr m_shown;
    ScreenPtr m_leftPane;
    std::optional<Request> m_parked;
    bool m_isAnimating = false;
};
