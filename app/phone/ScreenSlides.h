#pragma once

#include "app/core/FlowControllerInterface.h"

#include <optional>

class FlowControllerBase;

/// Moves the views when one phone screen gives way to another. One transition runs at a time; of those asked for
/// meanwhile, the latest follows it.
class ScreenSlides : public KTUI::Owner {
public:
    explicit ScreenSlides(FlowControllerBase& flow) : m_flow(flow) {}

    /// Every transition but Forward and Backward is instant.
    void animateTo(const ScreenPtr& target, Transition transition);

private:
    void bringIn(const ScreenPtr& outgoing) const;
    void slide(const ScreenPtr& outgoing, Transition transition);
    void complete(const ScreenPtr& outgoing);
    void takeAway(const ScreenPtr& screen) const;

    FlowControllerBase& m_flow;
    /// The target of the last transition, and so the outgoing screen of the next.
    ScreenPtr m_shown;
    std::optional<std::pair<ScreenPtr, Transition>> m_waiting;
    bool m_isAnimating = false;
};
