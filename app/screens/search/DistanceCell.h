#pragma once

#include "app/screens/base/StripCell.h"

namespace KTNav {
class GeoPoint;
}

/// The base of the rows of places: a name, a distance and a caret, which a subclass places. The last two make way for
/// the delete confirmation. On the tablet the selected row stays marked.
class DistanceCell : public StripCell {
public:
    void setSelected(bool selected, bool animated = false) override;
    void willTransitionToState(unsigned state) override;
    void didTransitionToState(unsigned state) override;

protected:
    DistanceCell();

    /// Measured now, from the receiver's position.
    void showDistanceTo(const KTNav::GeoPoint& point);

    std::shared_ptr<KTUI::Label> m_nameLabel;
    std::shared_ptr<KTUI::Label> m_distanceLabel;
    std::shared_ptr<KTUI::ImageView> m_caretImage;

private:
    void setDistanceHidden(bool hidden);
};
