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
    const bool wasShown = !isEmpty() && m_turns.front().holder == holder && !m_turns.front().alert;
    std::erase_if(m_turns, [holder](const Turn& turn) { return turn.holder == holder && !turn.alert; });
    if (wasShown) {
        showFirst();
    }
}

void AlertQueue::takeBack(const KTUI::AlertPtr& alert) {
    if (!alert) {
        return;
    }
    const bool isFirst = !isEmpty() && m_turns.front().alert == alert;
    if (isFirst && !m_isFirstKeptBack) {
        // Its dismissal moves the queue on.
        alert->dismiss(KTUI::Dialog::kNoButton);
        return;
    }
    std::erase_if(m_turns, [&alert](const Turn& turn) { return turn.alert == alert; });
    if (isFirst) {
        showFirst();
    }
}

void AlertQueue::push(Turn turn) {
    m_turns.push_back(std::move(turn));
    if (m_turns.size() == 1) {
        showFirst();
    }
}

void AlertQueue::showKeptBack() {
    if (m_isFirstKeptBack) {
        showFirst();
    }
}

void AlertQueue::showFirst() {
    m_isFirstKeptBack = false;
    if (isEmpty()) {
        return;
    }
    const Turn& first = m_turns.front();
    if (first.mayShow && !first.mayShow()) {
        m_isFirstKeptBack = true;
    } else if (first.alert) {
        first.alert->show(this);
    } else {
        first.show();
    }
}

KTUI::Callback<void(int)> AlertQueue::advancingAfter(KTUI::Callback<void(int)> answer, const KTUI::AlertPtr& alert) {
    return [this, answer = std::move(answer), answered = alert.get()](int button) {
        const bool wasShown = !isEmpty() && m_turns.front().alert.get() == answered;
        if (wasShown) {
            KTUI::releaseLater(m_turns.front().alert);
            m_turns.pop_front();
        }
        answer(button);
        if (wasShown) {
            showFirst();
        }
    };
}
