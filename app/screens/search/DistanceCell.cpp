#include "app/screens/search/DistanceCell.h"

#include "app/core/AppDelegate.h"
#include "app/core/UnitFormatter.h"
#include "app/screens/destination/UserPosition.h"

DistanceCell::DistanceCell()
    : m_nameLabel(addLabel()), m_distanceLabel(addLabel(kRowFont, KTUI::TextAlignment::Right)),
      m_caretImage(addCaret()) {}

void DistanceCell::showDistanceTo(const KTNav::GeoPoint& point) {
    m_distanceLabel->setText(UnitFormatter::formatDistance(metresFromUser(point)));
}

void DistanceCell::setSelected(bool selected, bool) {
    showActiveStrip(selected && flow().isTablet());
}

void DistanceCell::willTransitionToState(unsigned state) {
    if (state & kShowingDeleteConfirmation) {
        setDistanceHidden(true);
    }
}

void DistanceCell::didTransitionToState(unsigned state) {
    if (!(state & kShowingDeleteConfirmation)) {
        setDistanceHidden(false);
    }
}

void DistanceCell::setDistanceHidden(bool hidden) {
    m_distanceLabel->setHidden(hidden);
    m_caretImage->setHidden(hidden);
}
