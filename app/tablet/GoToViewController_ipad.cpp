#include "app/tablet/GoToViewController_ipad.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"

GoToViewController_ipad::GoToViewController_ipad() {
    m_showNavInTitle = true;
    m_wantsSplitScreenLayout = true;
}

void GoToViewController_ipad::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("GoTo_Title"));
    subscribe({EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED});
    updateLayout();
    clearCategories();
    for (const GoToEntry& entry : goToEntries()) {
        addCategory(getString(entry.titleKey), entry.icon, entry.tag);
    }
}

void GoToViewController_ipad::viewDidAppear(bool animated) {
    CategoryViewController::viewDidAppear(animated);
    // The flow controller may have chosen the pane, and its row with it.
    if (const int row = m_tableView->selectedRow(); row >= 0) {
        m_lastSelection = m_categories[row].tag;
    }
}

void GoToViewController_ipad::onEvent(int event, long param1, long param2) {
    CategoryViewController::onEvent(event, param1, param2);
    if (event == EVENT_NAVIGATION_STARTED || event == EVENT_NAVIGATION_STOPPED) {
        updateLayout();
    }
}

void GoToViewController_ipad::didSelectCategory(int tag) {
    playButtonSound();
    if (tag == GOTO_CONTACTS) {
        selectRowWithTag(m_lastSelection);
    } else {
        m_lastSelection = tag;
    }
    if (const GoToEntry* entry = findGoToEntry(tag)) {
        flow().setPopBeforeNextPush(true);
        entry->open();
    }
}
