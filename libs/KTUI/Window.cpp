#include "KTUI/Window.h"

#include "KTUI/Popover.h"
#include "KTUI/RotationPolicy.h"
#include "KTUI/TextInput.h"
#include "KTUI/ViewController.h"
#include "KTUI/internal/DisplayList.h"
#include "KTUI/internal/LayoutBuilder.h"
#include "KTUI/internal/TouchDispatcher.h"

namespace KTUI {

namespace {

constexpr double kRotationSeconds = 0.3;

} // namespace

Window::Window(Size size)
    : View({{}, size}), m_overlays(std::make_shared<View>(bounds())),
      m_touches(std::make_unique<TouchDispatcher>(*this)), m_displayList(std::make_unique<DisplayList>()) {
    View::setBackgroundColor(Theme::kBackground);
    setClipsToBounds(true);
    m_overlays->setAutoresizingMask(FlexibleSize);
    m_overlays->setPassesTouchesThrough(true);
    addSubview(m_overlays);
}

Window::~Window() {
    onNeedsFrame = nullptr;
    m_rootViewController = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (m_rootViewController && m_rootViewController != controller) {
        m_rootViewController->view()->removeFromSuperview();
    }
    m_rootViewController = controller;
    if (controller && controller->view()->superview() != this) {
        controller->view()->setFrame(bounds());
        controller->view()->setAutoresizingMask(FlexibleSize);
        addSubview(controller->view());
    }
}

Orientation Window::orientation() const {
    return width() > height() ? Orientation::LandscapeRight : Orientation::Portrait;
}

void Window::rotateTo(Orientation target) {
    const Orientation old = orientation();
    const auto* policy = dynamic_cast<const RotationPolicy*>(m_rootViewController.get());
    if (isLandscape(target) == isLandscape(old) || (policy && !policy->allowsOrientation(target))) {
        return;
    }
    cancelTouches();
    send(m_rootViewController, &ViewController::willRotateToInterfaceOrientation, target);
    const auto turn = [&] {
        setSize({height(), width()});
        orientLayouts(*this);
        send(m_rootViewController, &ViewController::willAnimateRotationToInterfaceOrientation, target);
        layoutIfNeeded();
    };
    animate(kRotationSeconds, turn,
            [this, old] { send(m_rootViewController, &ViewController::didRotateFromInterfaceOrientation, old); });
}

void Window::setScale(float scale) {
    m_scale = scale;
    setNeedsDisplay();
}

void Window::addOverlay(const ViewPtr& overlay) {
    cancelTouches();
    Animation::without([&] {
        overlay->setFrame(bounds());
        overlay->setAutoresizingMask(FlexibleSize);
    });
    m_overlays->addSubview(overlay);
}

View* Window::topOverlay() const {
    const std::vector<ViewPtr>& overlays = m_overlays->subviews();
    return overlays.empty() ? nullptr : overlays.back().get();
}

void Window::subviewsDidChange() {
    if (!m_reordering) {
        m_reordering = true;
        bringSubviewToFront(m_overlays);
        m_reordering = false;
    }
}

void Window::sendTouch(int id, TouchPhase phase, Point point) {
    if (phase == TouchPhase::Began) {
        layoutIfNeeded();
    }
    m_touches->send(id, phase, point);
}

void Window::cancelTouches() {
    m_touches->cancelAll();
}

void Window::sendWheel(Point point, Point delta) {
    layoutIfNeeded();
    m_touches->turnWheel(point, delta);
}

TextInput* Window::focusedInput() const {
    auto* input = dynamic_cast<TextInput*>(firstResponder());
    const View* modal = topOverlay();
    return input && input->isShowing() && input->isDescendantOf(modal ? modal : this) ? input : nullptr;
}

void Window::sendKey(const KeyEvent& event) {
    layoutIfNeeded();
    auto* popover = dynamic_cast<Popover*>(topOverlay());
    if (popover && event.key == Key::Escape) {
        popover->dismissByUser();
    } else {
        send(focusedInput(), &TextInput::keyPressed, event);
    }
}

void Window::setNeedsFrame() {
    if (!std::exchange(m_needsFrame, true)) {
        onNeedsFrame();
    }
}

std::vector<Rect> Window::takeDamage() {
    m_needsFrame = true;
    layoutIfNeeded();
    m_needsFrame = false;
    std::vector<Rect> damage = m_displayList->update(*this);
    if (m_displayList->isAnimating()) {
        setNeedsFrame();
    }
    return damage;
}

void Window::paint(Canvas& canvas, const Rect& area) {
    DisplayList::paint(*this, canvas, area);
}

Image Window::snapshot() {
    layoutIfNeeded();
    Canvas canvas(size(), m_scale);
    paint(canvas, bounds());
    return canvas.image();
}

} // namespace KTUI
