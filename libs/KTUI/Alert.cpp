#include "KTUI/Alert.h"

#include "KTUI/Application.h"

namespace KTUI {

namespace {

constexpr float kTabletWidth = 400;
constexpr float kPhoneWidth = 296;

} // namespace

Alert::Alert(std::string title, std::string message, std::vector<std::string> buttons)
    : Dialog(std::move(title), std::move(message), std::move(buttons), 0) {}

AlertPtr Alert::present(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                        const Owner* owner, Callback<void(int)> onClick) {
    const auto alert = std::make_shared<Alert>(title, message, std::move(buttons));
    alert->onClick = std::move(onClick);
    alert->show(owner);
    return alert;
}

float Alert::cardWidth() const {
    return Application::isTablet() ? kTabletWidth : kPhoneWidth;
}

bool Alert::putsButtonsSideBySide() const {
    const float room = cardWidth() / 2 - Theme::kMargin - Theme::kGrid / 2 - 2 * Theme::kGrid;
    const auto fits = [room](const std::string& title) { return Theme::kButtonFont.measure(title).width <= room; };
    return buttons().size() == 2 && std::all_of(buttons().begin(), buttons().end(), fits);
}

void Alert::layoutSubviews() {
    if (card()) {
        card()->setFrame(Rect::around(bounds().center(), cardSize(cardWidth())).integral());
    }
}

} // namespace KTUI
