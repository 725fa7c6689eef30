#pragma once

#include "KTUI/Dialog.h"

#include <optional>

namespace KTUI {

/// A list of choices at the bottom of the window, or beside what opened it. The last of the buttons given to the
/// constructor is the cancel button, which a tap outside presses too.
class ActionSheet : public Dialog {
public:
    explicit ActionSheet(std::string title, std::vector<std::string> buttons = {});

    /// Shows the sheet beside a rectangle of a view.
    void showFromRect(const Rect& rect, const View& view, const Owner* owner = nullptr);

    void layoutSubviews() override;
    void touchesEnded(const TouchEvent& event) override;

private:
    std::optional<Rect> m_anchor;
};

} // namespace KTUI
