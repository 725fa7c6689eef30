#include "KTUI/ActionSheet.h"

#include "KTUI/internal/Anchoring.h"

namespace KTUI {

namespace {

constexpr float kWidestSheet = 360;

} // namespace

ActionSheet::ActionSheet(std::string title, std::vector<std::string> buttons)
    : Dialog(std::move(title), {}, buttons, static_cast<int>(buttons.size()) - 1) {}

void ActionSheet::showFromRect(const Rect& rect, const View& view, const Owner* owner) {
    m_anchor = view.convertTo(rect, nullptr);
    show(owner);
}

void ActionSheet::layoutSubviews() {
    if (!card()) {
        return;
    }
    const Size size = cardSize(std::min(kWidestSheet, width() - Theme::kMargin));
    const Rect bottomEdge(0, height() + kAnchorGap, width(), 0);
    card()->setFrame(placeBeside(m_anchor.value_or(bottomEdge), size, bounds()));
}

void ActionSheet::touchesEnded(const TouchEvent& event) {
    if (event.first().view == this && cancelButton() != kNoButton) {
        press(cancelButton());
    }
}

} // namespace KTUI
