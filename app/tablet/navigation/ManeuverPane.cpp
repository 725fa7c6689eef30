#include "app/tablet/navigation/ManeuverPane.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ManeuverIcons.h"
#include "app/core/UnitFormatter.h"
#include "app/tablet/navigation/ManeuverWording.h"

using KTUI::Image;

namespace {

constexpr const char* kArrivalImage = "lgturn_end.png";

} // namespace

ManeuverPane::ManeuverPane() {
    embedLayout("ManeuverPane_ipad");
}

void ManeuverPane::show(const KTNav::Maneuver& maneuver, const KTNav::Route* route) {
    m_description->setText(ManeuverWording::description(maneuver, route));
    if (const std::optional<std::string> place = ManeuverWording::place(maneuver)) {
        m_streetName->setText(*place);
    }
    m_distance->setText(ManeuverWording::distance(maneuver));
    showIcon(maneuver);
}

void ManeuverPane::showIcon(const KTNav::Maneuver& maneuver) {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    if (guidance.haveArrived()) {
        m_turn->setImage(Image::named(kArrivalImage));
    } else if (guidance.isGuidancePausedAtWaypoint()) {
        m_turn->setImage(Image::named("lgturn_stopover.png"));
    } else {
        m_turn->setImage(maneuverIcon(maneuver, ManeuverIconSize::Large));
    }
}

void ManeuverPane::showDistance(double metres) {
    m_distance->setText(UnitFormatter::formatDistance(metres, nullptr, true));
}

void ManeuverPane::showArrival() {
    m_turn->setImage(Image::named(kArrivalImage));
    m_description->setText(ManeuverWording::kArrived);
    m_streetName->setText(KTUI::send(app().guidanceLayer()->finalDestination(), &Destination::getDisplayAddress).str());
    m_distance->setText(ManeuverWording::kTripComplete);
}

void ManeuverPane::clear() {
    for (const auto& label : {m_description, m_distance, m_streetName}) {
        label->setText({});
    }
}
