#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/route/Maneuver.h"
#include "app/screens/base/StripCell.h"

/// The row of a maneuver list: its number in the current route, its distance, its arrow and its street or destination.
class ManeuverCell : public StripCell {
public:
    ManeuverCell();

    KTNav::Maneuver* maneuver() const { return m_maneuver; }
    /// Null changes nothing.
    void setManeuver(KTNav::Maneuver* maneuver);
    /// The larger type of a car's display.
    bool external() const { return m_external; }
    void setExternal(bool external);
    /// Light text on dark strips.
    void setNight(bool night);

    void layoutSubviews() override;

private:
    std::shared_ptr<KTUI::Label> m_number;
    std::shared_ptr<KTUI::Label> m_description;
    std::shared_ptr<KTUI::ImageView> m_turn;
    std::shared_ptr<KTUI::Label> m_distance;
    std::shared_ptr<KTUI::Label> m_units;
    KTCore::ObjectRef<KTNav::Maneuver> m_maneuver;
    /// The number of the route's last maneuver, whose width every row keeps.
    std::string m_highestNumber;
    bool m_external = false;
};
