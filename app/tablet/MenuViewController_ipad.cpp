#include "app/tablet/MenuViewController_ipad.h"

#include "KTUI/Layout.h"
#include "KTUI/Window.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/stores/AppEvents.h"
#include "app/tablet/MenuViewButton_ipad.h"

using namespace KTUI;

namespace {

constexpr double kRowSeconds = 0.2;
constexpr double kRowDelaySeconds = 0.05;
constexpr double kFadeSeconds = 0.4;
constexpr Color kOpenBackground = Color::gray(0, 0.5F);
constexpr Color kClosedBackground = Color::gray(0, 0);

struct Item {
    const char* action;
    void (FlowControllerInterface::*select)();
};

constexpr Item kItems[] = {
    {"findAction", &FlowControllerInterface::selectFind},
    {"gotoAction", &FlowControllerInterface::selectGoTo},
    {"turnsAction", &FlowControllerInterface::selectManeuver},
    {"listAction", &FlowControllerInterface::selectList},
    {"compassAction", &FlowControllerInterface::selectCompass},
    {"statusAction", &FlowControllerInterface::selectStatus},
    {"settingsAction", &FlowControllerInterface::selectSettings},
};

void stopNavAction() {
    playButtonSound();
    GuidanceLayer& guidance = *app().guidanceLayer();
    if (guidance.isGuidancePausedAtWaypoint()) {
        guidance.resumeGuidancePausedForWaypoint();
    } else if (guidance.isGuidanceActive()) {
        flow().menuAction();
        guidance.stopGuidanceWithPrompt();
    } else {
        flow().selectManeuver();
    }
}

} // namespace

MenuViewController_ipad::MenuViewController_ipad() : ManagedViewController("MenuView") {
    m_selfAnimating = true;
    m_isTopView = true;
    m_isTabletMainMenu = true;
    registerViewClass<MenuViewButton_ipad>("MenuViewButton_ipad");
    for (const Item& item : kItems) {
        bindAction(item.action, [select = item.select] {
            playButtonSound();
            std::invoke(select, flow());
        });
    }
    bindAction("stopNavAction", stopNavAction);
    bindAction("dismissAction", [] { flow().menuAction(); });
}

void MenuViewController_ipad::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    subscribe({EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED, EVENT_NAVIGATION_PAUSED_AT_WAYPOINT});
    updateButtons();
    updateLayout();
}

void MenuViewController_ipad::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    updateButtons();
}

void MenuViewController_ipad::updateButtons() {
    const GuidanceLayer* guidance = app().guidanceLayer();
    const bool isPaused = send(guidance, &GuidanceLayer::isGuidancePausedAtWaypoint);
    const bool stops = !isPaused && send(guidance, &GuidanceLayer::isGuidanceActive);
    m_stopNavButton->setImage(Image::named(stops ? "ipad_icon_stop_ipad.png" : "ipad_icon_startnav_ipad.png"));
    m_stopNavLabel->setText(isPaused ? "Resume Nav" : stops ? "Stop Nav" : "Start Nav");
}

void MenuViewController_ipad::updateLayout() {
    ManagedViewController::updateLayout();
    initializeButtonPositions(true);
    m_ipadView->setCenter({std::floor(view()->width() / 2), std::floor(view()->height() / 2)});
    view()->addSubview(m_ipadView);
}

void MenuViewController_ipad::initializeButtonPositions(bool open) {
    for (const Row& row : m_rows) {
        placeRow(row, open);
    }
}

void MenuViewController_ipad::placeRow(const Row& row, bool open) {
    row.left->setX(open ? 0 : -row.left->width());
    row.right->setX(view()->width() - (open ? row.right->width() : 0));
}

void MenuViewController_ipad::setVisible(bool visible) {
    if (visible) {
        slide(true, {});
    }
    ManagedViewController::setVisible(visible);
    if (visible) {
        takeFocusFromBar();
    }
}

void MenuViewController_ipad::takeFocusFromBar() {
    Window* window = view()->window();
    const Control* focused = window ? window->focusedControl() : nullptr;
    const std::vector<ViewPtr>& firstItem = m_rows.front().left->subviews();
    if (focused && !focused->isDescendantOf(view().get()) && !firstItem.empty()) {
        m_focusReturn.remember(*window);
        window->focusControl(firstItem.front());
    }
}

bool MenuViewController_ipad::keysAreInMenu() {
    const Window* window = view()->window();
    const Control* focused = window ? window->focusedControl() : nullptr;
    return focused && focused->isDescendantOf(view().get());
}

void MenuViewController_ipad::giveFocusBack(bool keysStayedHere) {
    if (Window* window = view()->window()) {
        m_focusReturn.giveBack(*window, *view(), keysStayedHere);
    }
}

void MenuViewController_ipad::startCloseAnimation(Callback<void()> completion) {
    ManagedViewController::startCloseAnimation(std::move(completion));
    // The items fade as they go, so whether the keys were in the menu is read before they do.
    slide(false, guard([this, keysInMenu = keysAreInMenu()] {
              giveFocusBack(keysInMenu);
              endCloseAnimation();
          }));
}

/// The completion follows the last row, a little before the background has finished fading.
void MenuViewController_ipad::slide(bool open, const Callback<void()>& completion) {
    const auto fade = [this](bool toOpen) {
        view()->setBackgroundColor(toOpen ? kOpenBackground : kClosedBackground);
        m_menuBackground->setAlpha(toOpen ? 1 : 0);
        m_ipadView->setAlpha(toOpen ? 1 : 0);
    };
    fade(!open);
    initializeButtonPositions(!open);
    animate(kFadeSeconds, [&] { fade(open); });

    Timing timing{.seconds = kRowSeconds};
    for (const Row& row : m_rows) {
        const bool isLast = &row == &m_rows.back();
        Animation::begin(timing, isLast ? Animation::Completion([completion](bool) { completion(); }) : nullptr);
        placeRow(row, open);
        Animation::commit();
        timing.delaySeconds += kRowDelaySeconds;
    }
}
