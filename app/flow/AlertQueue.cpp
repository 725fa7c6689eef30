#include "app/flow/AlertQueue.h"

#include <algorithm>

void AlertQueue::add(const KTUI::AlertPtr& alert, std::function<bool()> mayShow) {
    if (!alert) {
        return;
    }
    alert->onClick = advancingAfter(alert->onClick, alert);
    // An alert that its owner takes away unanswered must not hold up the others.
    alert->onDismiss = advancingAfter(alert->onDismiss, alert);
    push({alert, alert.get(), {}, std::move(mayShow)});
}

void AlertQueue::addTurn(const void* holder, std::function<void()> show, std::function<bool()> mayShow) {
    push({nullptr, holder, std::move(show), std::move(mayShow)});
}

void AlertQueue::endTurn(const void* holder) {
    const auto isHolders = [holder](const Turn& turn) { return turn.holder == holder && !turn.alert; };
    const bool wasShown =
        std::ranges::any_of(m_turns, [&](const Turn& turn) { return isHolders(turn) && turn.isShown; });
    std::erase_if(m_turns, isHolders);
    if (wasShown) {
        showNext();
    }
}

void AlertQueue::takeBack(const KTUI::AlertPtr& alert) {
    if (!alert) {
        return;
    }
    const auto turn = std::ranges::find(m_turns, alert, &Turn::alert);
    if (turn == m_turns.end()) {
        return;
    }
    if (turn->isShown) {
        // Its dismissal moves the queue on.
        alert->dismiss(KTUI::Dialog::kNoButton);
    } else {
        // It may have kept back those behind it.
        m_turns.erase(turn);
        showNext();
    }
}

void AlertQueue::push(Turn turn) {
    m_turns.push_back(std::move(turn));
    showNext();
}

void AlertQueue::showKeptBack() {
    showNext();
}

void AlertQueue::showNext() {
    if (std::ranges::any_of(m_turns, &Turn::isShown)) {
        return;
    }
    // Those that wait for a moment of their own keep their order among themselves.
    bool isOneKeptBack = false;
    const auto next = std::ranges::find_if(m_turns, [&isOneKeptBack](const Turn& turn) {
        if (!turn.mayShow) {
            return true;
        }
        isOneKeptBack = isOneKeptBack || !turn.mayShow();
        return !isOneKeptBack;
    });
    if (next == m_turns.end()) {
        return;
    }
    next->isShown = true;
    // Showing may add to the queue, or answer at once.
    if (const KTUI::AlertPtr alert = next->alert) {
        alert->show(this);
    } else {
        const std::function<void()> show = next->show;
        show();
    }
}

bool AlertQueue::removeIfShown(const KTUI::Alert* alert) {
    const auto turn =
        std::ranges::find_if(m_turns, [alert](const Turn& each) { return each.isShown && each.alert.get() == alert; });
    if (turn == m_turns.end()) {
        return false;
    }
    KTUI::releaseLater(turn->alert);
    m_turns.erase(turn);
    return true;
}

KTUI::Callback<void(int)> AlertQueue::advancingAfter(KTUI::Callback<void(int)> answer, const KTUI::AlertPtr& alert) {
    return [this, answer = std::move(answer), answered = alert.get()](int button) {
        const bool wasShown = removeIfShown(answered);
        answer(button);
        if (wasShown) {
            showNext();
        }
    };
}
