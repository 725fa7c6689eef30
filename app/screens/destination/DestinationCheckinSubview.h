#pragma once

#include "app/screens/destination/DestinationPanel.h"
#include "app/services/social/Checkin.h"

/// The panel that shows a destination together with a friend's check-in there: who, how long ago and how far away.
class DestinationCheckinSubview : public DestinationPanel {
public:
    explicit DestinationCheckinSubview(Destination* destination = nullptr, std::shared_ptr<Checkin> checkin = nullptr);

    /// Null for none.
    const std::shared_ptr<Checkin>& checkin() const { return m_checkin; }
    void setCheckin(std::shared_ptr<Checkin> checkin) { m_checkin = std::move(checkin); }

protected:
    void updateDetails() override;

private:
    KTUI::Outlet<KTUI::Label> m_personName{this, "personName"};
    KTUI::Outlet<KTUI::Label> m_dateLabel{this, "dateLabel"};
    KTUI::Outlet<KTUI::Label> m_distanceLabel{this, "distanceLabel"};
    std::shared_ptr<Checkin> m_checkin;
};
