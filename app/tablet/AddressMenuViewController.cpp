#include "app/tablet/AddressMenuViewController.h"

#include "app/core/Strings.h"
#include "app/flow/PaneMenuRow.h"
#include "app/stores/AppEvents.h"

namespace {

constexpr PaneMenuRow kRows[] = {
    {0, "GoTo_CategoryAddress", "goto_address.png", &ScreenOpeners::openAddressSearch},
    {1, "GoTo_CategoryIntersection", "goto_intersection.png", &ScreenOpeners::openIntersectionSearch},
    {2, "GoTo_CategoryCity", "goto_city.png", &ScreenOpeners::openCityNameSearch},
    {3, "GoTo_CategoryZipCode", "goto_zipcode.png", &ScreenOpeners::openZipCodeSearch},
};

} // namespace

AddressMenuViewController::AddressMenuViewController() {
    m_showNavInTitle = true;
    m_wantsSplitScreenLayout = true;
}

void AddressMenuViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle("Address Search");
    subscribe({EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED});
    updateLayout();
    clearCategories();
    for (const PaneMenuRow& row : kRows) {
        addCategory(getString(row.name), row.icon, row.tag);
    }
}

void AddressMenuViewController::onEvent(int event, long param1, long param2) {
    CategoryViewController::onEvent(event, param1, param2);
    if (event == EVENT_NAVIGATION_STARTED || event == EVENT_NAVIGATION_STOPPED) {
        updateLayout();
    }
}

void AddressMenuViewController::didSelectCategory(int tag) {
    openPaneMenuRow(kRows, tag);
}
