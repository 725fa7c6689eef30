#include "app/phone/menus/MenuViewController.h"

#include "KTUI/Window.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/screens/search/PlaceSource.h"
#include "app/stores/AppEvents.h"

namespace {

void stopGuidance() {
    flow().dismissMenu();
    app().guidanceLayer()->stopGuidanceWithPrompt();
}

void resumeGuidance() {
    GuidanceLayer& guidance = *app().guidanceLayer();
    flow().selectMap();
    if (guidance.isGuidancePausedAtWaypoint()) {
        guidance.resumeGuidancePausedForWaypoint();
    } else {
        guidance.startLastGuidance();
    }
}

enum Row : int { ROW_MAP, ROW_FIND, ROW_GOTO, ROW_STATUS, ROW_SETTINGS, ROW_RESUME, ROW_STOP, ROW_COUNT };

const PlaceSource kRows[ROW_COUNT] = {
    {"Map_Title", "icon:map:28", [] { flow().selectMap(); }},
    {"Menu_Find", "icon:search:28", [] { flow().selectFind(); }},
    {"Menu_GoTo", "icon:directions:28", [] { flow().selectGoTo(); }},
    {"Menu_Status", "icon:gps_fixed:28", [] { flow().selectStatus(); }},
    {"Menu_Settings", "icon:settings:28", [] { flow().selectSettings(); }},
    {"Menu_ResumeNav", "menu_resume.png", resumeGuidance},
    {"Menu_StopNav", "menu_stop.png", stopGuidance},
};

bool isOffered(int row) {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    if (row == ROW_RESUME) {
        return guidance.isGuidanceActive() ? guidance.isGuidancePausedAtWaypoint() : guidance.hasLastRoute();
    }
    return row != ROW_STOP || guidance.isGuidanceActive();
}

} // namespace

MenuViewController::MenuViewController() {
    m_isTopView = true;
    m_showFullNavInTitle = true;
}

void MenuViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    view()->setName("mainMenu");
    setTitle(getString("Menu_ApplicationName"));
    subscribe({EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED, EVENT_NAVIGATION_PAUSED_AT_WAYPOINT});
    m_tableView->setTabStop(true);
    fillRows();
}

void MenuViewController::takeFocusFromBar() {
    KTUI::Window* window = view()->window();
    const KTUI::Control* focused = window ? window->focusedControl() : nullptr;
    if (focused && !focused->isDescendantOf(view().get())) {
        m_focusReturn.remember(*window);
        window->focusControl(nullptr);
        m_tableView->takeKeyMark();
    }
}

void MenuViewController::setActive(bool active) {
    // Before the menu leaves the window, while the keys can still be seen in it.
    if (KTUI::Window* window = view()->window(); !active && window) {
        m_focusReturn.giveBack(*window, *view(), m_focusReturn.keysAreIn(*window, *view()));
    }
    CategoryViewController::setActive(active);
    // After the rows are filled again, which would take the mark away.
    if (active) {
        takeFocusFromBar();
    }
}

void MenuViewController::fillRows() {
    clearCategories();
    for (int row = 0; row < ROW_COUNT; ++row) {
        if (isOffered(row)) {
            PlaceSourceRow{kRows[row], row}.addTo(*this);
        }
    }
    m_tableView->reloadData();
}

void MenuViewController::onEvent(int event, long param1, long param2) {
    CategoryViewController::onEvent(event, param1, param2);
    if (isViewLoaded()) {
        fillRows();
    }
}

void MenuViewController::didSelectCategory(int tag) {
    playButtonSound();
    kRows[tag].open();
}
