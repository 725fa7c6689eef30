#include "app/screens/destination/DestinationCheckinSubview.h"

#include "app/screens/destination/UserPosition.h"

DestinationCheckinSubview::DestinationCheckinSubview(Destination* destination, std::shared_ptr<Checkin> checkin)
    : m_checkin(std::move(checkin)) {
    setDestination(destination);
    loadPanel("DestinationCheckinSubview");
}

void DestinationCheckinSubview::updateDetails() {
    m_personName->setText(m_checkin ? m_checkin->from_name : "");
    m_dateLabel->setText(m_checkin ? m_checkin->getFormattedDate() : "");
    m_distanceLabel->setText(m_checkin ? Checkin::getFormattedProximity(metresFromUser(m_checkin->coordinates)) : "");
}
