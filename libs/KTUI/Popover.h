#pragma once

#include "KTUI/FocusReturn.h"
#include "KTUI/View.h"

namespace KTUI {

class ViewController;

/// Floats a controller's view over the main window with an arrow at what opened it: above that where there is room,
/// else below. It keeps itself and the controller alive while it is up. Closed while the keys were in it, it gives them
/// back to the control that had them when it came.
class Popover : public View {
public:
    Popover(std::shared_ptr<ViewController> content, Size contentSize);

    /// The user closed it, by a tap outside or Escape. Not called for dismiss().
    Callback<void()> onDismiss;

    /// Presenting it again moves it.
    void present(const Rect& rect, const View& view, const Owner* owner = nullptr);
    void dismiss();
    void dismissByUser();
    bool isVisible() const { return superview() != nullptr; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& bounds) override;
    void touchesEnded(const TouchEvent& event) override;

private:
    std::shared_ptr<ViewController> m_content;
    Size m_contentSize;
    Rect m_anchor;
    ViewPtr m_card;
    OwnerLink m_listener;
    FocusReturn m_focusReturn;
};

} // namespace KTUI
