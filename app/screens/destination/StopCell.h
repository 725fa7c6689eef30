#pragma once

#include "KTUI/KTUI.h"
#include "app/screens/base/StripCell.h"
#include "app/stores/Destination.h"

/// The row of a route's stop. A touch anywhere on it turns the stop's delete mark over and announces
/// EVENT_ROUTE_STOPS_EDITED; the row itself never looks selected.
class StopCell : public StripCell {
public:
    StopCell();

    Destination* destination() const { return m_destination; }
    /// Not null.
    void setDestination(Destination* destination);

    void setSelected(bool, bool) override {}
    void setHighlighted(bool, bool) override {}
    void layoutSubviews() override;

private:
    void deleteAction();

    std::shared_ptr<KTUI::Label> m_nameLabel;
    std::shared_ptr<KTUI::Button> m_deleteButton;
    Destination::Ref m_destination;
};
