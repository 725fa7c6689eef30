#pragma once

#include "KTUI/Alert.h"

#include <deque>

/// Shows alerts one at a time, in the order in which they came. Each keeps its own callbacks, and hears its answer
/// before the next is shown.
class AlertQueue : public KTUI::Owner {
public:
    void add(const KTUI::AlertPtr& alert);
    bool isEmpty() const { return m_alerts.empty(); }

private:
    KTUI::Callback<void(int)> advancingAfter(KTUI::Callback<void(int)> answer, const KTUI::AlertPtr& alert);

    /// The first is the one on the screen.
    std::deque<KTUI::AlertPtr> m_alerts;
};
