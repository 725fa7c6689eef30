#include "app/tablet/panels/ManeuverListViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Strings.h"
#include "app/screens/base/NightLook.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefNames.h"

using Screen = ManeuverListViewController_ipad;

namespace {

constexpr float kSeparatorWhite = 0.33F;

} // namespace

Screen::ManeuverListViewController_ipad() : GuidancePageViewController("ManeuverListView", "direction_list") {}

void Screen::viewDidLoad() {
    GuidancePageViewController::viewDidLoad();
    setTitle(getString("ManeuverList_Title"));
    m_list->setSeparatorColor(KTUI::Color::gray(kSeparatorWhite));
    // Read beside the map as much as the turn list of the guidance screen, so dark at night like it.
    NightLook::follow(*this, [this](bool night) { m_list->setNight(night); });
    subscribe({KTNav::EVENT_UNIT_SYSTEM_CHANGED, KTNav::EVENT_ROUTE_CHANGED, KTNav::EVENT_MANEUVER_CHANGED,
               EVENT_PREF_CHANGED});
}

void Screen::viewDidAppear(bool animated) {
    m_list->setCurrentManeuver(app().guidanceLayer()->currentManeuver());
    m_list->didAppear();
    GuidancePageViewController::viewDidAppear(animated);
}

void Screen::refreshManeuvers() {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    if (guidance.currentRoute()) {
        m_list->setRoute(guidance.currentRoute());
        m_list->setCurrentManeuver(guidance.currentManeuver());
    }
}

void Screen::onEvent(int event, long param1, long param2) {
    GuidancePageViewController::onEvent(event, param1, param2);
    const bool orderChanged =
        event == EVENT_PREF_CHANGED && isPref(param1, param2, PrefBooleanName::ManeuverListFirstOnTop);
    if (event == KTNav::EVENT_MANEUVER_CHANGED) {
        m_list->setCurrentManeuver(KTCore::fromParam<KTNav::Maneuver>(param1));
    } else if (event == KTNav::EVENT_ROUTE_CHANGED) {
        refreshManeuvers();
    } else if (event == KTNav::EVENT_UNIT_SYSTEM_CHANGED || orderChanged) {
        m_list->reload();
    }
}
