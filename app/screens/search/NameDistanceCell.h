#pragma once

#include "app/screens/search/DirectionArrow.h"
#include "app/screens/search/DistanceCell.h"

namespace KTNav {
class Address;
}
class Destination;

/// The row of lists of places: a name, optionally the address under it, the distance and an arrow towards the place.
class NameDistanceCell : public DistanceCell {
public:
    NameDistanceCell();

    /// The distance is measured now, from the receiver's position. Null changes nothing.
    void setAddress(const KTNav::Address* address);
    void setDestination(const Destination* destination);
    const std::string& getName() const { return m_nameLabel->text(); }
    /// What a row shows as the name of that address.
    static std::string nameOf(const KTNav::Address& address);
    bool hasSecondLine() const { return !m_secondLineLabel->text().empty(); }
    bool showSecondLine() const { return m_showSecondLine; }
    void setShowSecondLine(bool show);

    /// Where the device points, in radians clockwise from north. The arrow turns gradually, or snaps.
    double heading() const { return m_directionArrow->heading(); }
    void setHeading(double radians) { m_directionArrow->setHeading(radians, false); }
    void snapHeading(double radians) { m_directionArrow->setHeading(radians, true); }
    const DirectionArrow& directionArrow() const { return *m_directionArrow; }

    void layoutSubviews() override;

private:
    std::shared_ptr<KTUI::Label> m_secondLineLabel;
    std::shared_ptr<DirectionArrow> m_directionArrow;
    bool m_showSecondLine = false;
};
