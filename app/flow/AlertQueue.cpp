#include "app/flow/AlertQueue.h"

void AlertQueue::add(const KTUI::AlertPtr& alert) {
    if (!alert) {
        return;
    }
    alert->onClick = advancingAfter(alert->onClick, alert);
    // An alert that its owner takes away unanswered must not hold up the others.
    alert->onDismiss = advancingAfter(alert->onDismiss, alert);
    m_alerts.push_back(alert);
    if (m_alerts.size() == 1) {
        alert->show(this);
    }
}

KTUI::Callback<void(int)> AlertQueue::advancingAfter(KTUI::Callback<void(int)> answer, const KTUI::AlertPtr& alert) {
    return [this, answer = std::move(answer), answered = alert.get()](int button) {
        if (!isEmpty() && m_alerts.front().get() == answered) {
            KTUI::releaseLater(m_alerts.front());
            m_alerts.pop_front();
        }
        answer(button);
        if (!isEmpty()) {
            m_alerts.front()->show(this);
        }
    };
}
