#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/base/StripCell.h"
#include "app/screens/search/DirectionArrow.h"

class Checkin;

/// The row of a friend's check-in: who, where, how long ago and how far away, with an arrow towards it.
class CheckinCell : public StripCell {
public:
    CheckinCell();

    /// The distance is measured now, from the receiver's position.
    void setCheckin(const Checkin& checkin);
    void setProximity(double metres);

    /// Where the device points, in radians clockwise from north. The arrow turns gradually, or snaps.
    double heading() const { return m_directionArrow->heading(); }
    void setHeading(double radians) { m_directionArrow->setHeading(radians, false); }
    void snapHeading(double radians) { m_directionArrow->setHeading(radians, true); }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<KTUI::Label> m_nameLabel;
    std::shared_ptr<KTUI::Label> m_placeLabel;
    std::shared_ptr<KTUI::Label> m_dateLabel;
    std::shared_ptr<KTUI::Label> m_proximityLabel;
    std::shared_ptr<DirectionArrow> m_directionArrow;
    std::shared_ptr<KTUI::ImageView> m_caretImage;
};
