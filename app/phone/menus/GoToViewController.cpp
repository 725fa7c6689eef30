#include "app/phone/menus/GoToViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/flow/GoToMenu.h"

void GoToViewController::viewDidLoad() {
    CategoryViewController::viewDidLoad();
    setTitle(getString("GoTo_Title"));
    for (const GoToEntry& entry : goToEntries()) {
        PlaceSourceRow{entry, entry.tag}.addTo(*this);
    }
}

void GoToViewController::didSelectCategory(int tag) {
    playButtonSound();
    findGoToEntry(tag)->open();
}
