#include "KTUI/ViewController.h"

#include "KTUI/Application.h"

namespace KTUI {

namespace {

constexpr double kModalSlideSeconds = 0.3;

Window* mainWindow() {
    return Application::shared() ? Application::shared()->mainWindow().get() : nullptr;
}

} // namespace

ViewController::ViewController(std::string layoutName) : m_layoutName(std::move(layoutName)) {}

ViewController::~ViewController() {
    retire();
    if (m_presented) {
        m_presented->m_presenter = nullptr;
        m_presented->view()->removeFromSuperview();
    }
    send(m_view, &View::removeFromSuperview);
}

const ViewPtr& ViewController::view() {
    if (!m_view) {
        Animation::without([this] {
            loadView();
            if (!m_view) {
                setView(std::make_shared<View>());
            }
            viewDidLoad();
        });
    }
    return m_view;
}

void ViewController::setView(ViewPtr view) {
    releaseLater(std::exchange(m_view, std::move(view)));
    send(m_view, &View::setOwner, this);
}

void ViewController::loadView() {
    if (m_layoutName.empty()) {
        return;
    }
    const std::vector<ViewPtr> views = loadLayout(m_layoutName);
    if (!views.empty()) {
        setView(views.front());
    }
}

Orientation ViewController::interfaceOrientation() const {
    return Application::orientation();
}

void ViewController::presentModalViewController(std::shared_ptr<ViewController> controller, bool animated) {
    Window* window = mainWindow();
    if (!controller || !window) {
        return;
    }
    if (m_presented) {
        dismissModalViewController(false);
    }
    View::dismissKeyboard();
    m_presented = controller;
    controller->m_presenter = this;
    const ViewPtr sheet = controller->view();
    sheet->setFrame(window->bounds().moved({0, animated ? window->height() : 0}));
    sheet->setAutoresizingMask(FlexibleSize);
    window->addSubview(sheet);
    controller->viewWillAppear(animated);
    const auto arrive = [presented = controller.get(), animated] {
        if (presented->m_presenter) {
            presented->viewDidAppear(animated);
        }
    };
    if (animated) {
        controller->animate(
            kModalSlideSeconds, [&] { sheet->setY(0); }, arrive);
    } else {
        arrive();
    }
}

void ViewController::dismissModalViewController(bool animated) {
    if (!m_presented) {
        send(m_presenter, &ViewController::dismissModalViewController, animated);
        return;
    }
    const std::shared_ptr<ViewController> controller = std::exchange(m_presented, nullptr);
    const ViewPtr sheet = controller->view();
    controller->m_presenter = nullptr;
    controller->viewWillDisappear(animated);
    const auto leave = [controller, sheet, animated](bool) {
        if (!controller->m_presenter) {
            sheet->removeFromSuperview();
            controller->viewDidDisappear(animated);
        }
    };
    if (animated) {
        Animation::run(
            {kModalSlideSeconds}, [&] { sheet->setY(sheet->height()); }, leave);
    } else {
        leave(true);
    }
}

} // namespace KTUI
