#pragma once

#include "KTUI/Alert.h"

#include <deque>
#include <functional>

/// Shows alerts, and panels that take their turn among them, one at a time in the order in which they came. Each
/// alert keeps its own callbacks, and hears its answer before the next is shown. One that its `mayShow` keeps back
/// holds up only those after it that wait for a moment of their own: one that may come at any moment goes first, and
/// the one kept back comes once it may and the screen is free.
class AlertQueue : public KTUI::Owner {
public:
    /// The alert shows once the screen is free and `mayShow`, when given, allows it: after everything before it is
    /// answered, but for those before it that their own `mayShow` keeps back, which only hold up others that have one.
    void add(const KTUI::AlertPtr& alert, std::function<bool()> mayShow = {});
    /// A panel that is not an alert: `show` runs when an alert given the same `mayShow` would show; what comes after
    /// it waits until endTurn() with the same holder, which also takes back a turn that has not come yet.
    void addTurn(const void* holder, std::function<void()> show, std::function<bool()> mayShow = {});
    void endTurn(const void* holder);
    /// Takes an alert away unanswered: off the screen if it is up, else out of the queue before its turn comes.
    void takeBack(const KTUI::AlertPtr& alert);
    /// Shows the first turn that `mayShow` kept back and now allows, unless another is up. For whenever what `mayShow`
    /// reads changes.
    void showKeptBack();
    bool isEmpty() const { return m_turns.empty(); }

private:
    struct Turn {
        /// Null for a panel's turn.
        KTUI::AlertPtr alert;
        const void* holder;
        std::function<void()> show;
        std::function<bool()> mayShow;
        bool isShown = false;
    };

    void push(Turn turn);
    /// Shows the next turn that may show, unless one is up.
    void showNext();
    bool removeIfShown(const KTUI::Alert* alert);
    KTUI::Callback<void(int)> advancingAfter(KTUI::Callback<void(int)> answer, const KTUI::AlertPtr& alert);

    /// In the order in which they came; at most one is shown.
    std::deque<Turn> m_turns;
};
