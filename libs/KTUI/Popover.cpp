#include "KTUI/Popover.h"

#include "KTUI/Application.h"
#include "KTUI/Canvas.h"
#include "KTUI/ViewController.h"
#include "KTUI/Window.h"
#include "KTUI/internal/Anchoring.h"

namespace KTUI {

Popover::Popover(std::shared_ptr<ViewController> content, Size contentSize)
    : m_content(std::move(content)), m_contentSize(contentSize), m_card(add<View>(Rect({}, contentSize))) {
    m_card->setBackgroundColor(Theme::kSurface);
    m_card->setBorder(Theme::kControl);
    m_card->setCornerRadius(Theme::kCornerRadius);
    m_card->setClipsToBounds(true);
}

void Popover::present(const Rect& rect, const View& view, const Owner* owner) {
    m_anchor = view.convertTo(rect, nullptr);
    setNeedsLayout();
    setNeedsDisplay();
    if (isVisible() || !m_content || !Application::shared()) {
        return;
    }
    m_listener = OwnerLink(owner);
    const ViewPtr& content = m_content->view();
    content->setFrame(m_card->bounds());
    content->setAutoresizingMask(FlexibleSize);
    m_card->addSubview(content);
    m_content->viewWillAppear(false);
    const std::shared_ptr<Window>& window = Application::shared()->mainWindow();
    m_focusReturn.remember(*window);
    window->addOverlay(shared<View>());
    m_content->viewDidAppear(false);
}

void Popover::dismiss() {
    if (!isVisible()) {
        return;
    }
    // While it is up the control behind it is out of the keys' reach: they are looked for before and after it goes.
    Window* window = this->window();
    const bool keysWereHere = window && m_focusReturn.keysAreIn(*window, *this);
    m_content->viewWillDisappear(false);
    removeFromSuperview();
    m_content->viewDidDisappear(false);
    if (window) {
        m_focusReturn.giveBack(*window, *this, keysWereHere || m_focusReturn.keysAreIn(*window, *this));
    }
}

void Popover::dismissByUser() {
    if (!isVisible()) {
        return;
    }
    dismiss();
    if (m_listener.hold()) {
        onDismiss();
    }
}

void Popover::layoutSubviews() {
    m_card->setFrame(placeBeside(m_anchor, m_contentSize, bounds()));
}

void Popover::draw(Canvas& canvas, const Rect&) {
    const Rect card = m_card->frame();
    const bool pointsDown = card.center().y < m_anchor.center().y;
    const float reach = Theme::kCornerRadius + kAnchorGap;
    const Point base(std::max(card.x + reach, std::min(m_anchor.center().x, card.right() - reach)),
                     pointsDown ? card.bottom() : card.y);
    const Point side(kAnchorGap, 0);
    const Point tip(0, pointsDown ? kAnchorGap : -kAnchorGap);
    canvas.fillPath(Path().moveTo(base - side).lineTo(base + tip).lineTo(base + side).close(), Theme::kControl);
}

void Popover::touchesEnded(const TouchEvent& event) {
    if (event.first().view == this) {
        dismissByUser();
    }
}

} // namespace KTUI
