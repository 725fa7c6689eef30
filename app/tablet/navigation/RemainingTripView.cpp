#include "app/tablet/navigation/RemainingTripView.h"

#include "KTNav/guidance/GuidanceManager.h"
#include "app/screens/map/TripData.h"

namespace {

constexpr double kCycleSeconds = 3;

} // namespace

RemainingTripView::RemainingTripView() {
    embedLayout("RemainingTripView_ipad");
}

void RemainingTripView::startCycle() {
    m_showsArrivalTime = true;
    m_cycleTimer.repeat(kCycleSeconds, [this] {
        m_showsArrivalTime = !m_showsArrivalTime;
        update();
    });
    update();
}

void RemainingTripView::update() {
    const KTNav::GuidanceInfo* info = KTNav::GuidanceManager::getGuidanceInfo();
    if (!info) {
        return;
    }
    const TripData time = m_showsArrivalTime ? TripData::arrivalTime(*info) : TripData::timeRemaining(*info);
    m_timeRemainingTitle->setText(time.heading);
    m_timeRemaining->setText(time.value);
    m_distanceRemaining->setText(TripData::distanceRemaining(*info).value);
    m_heading->setText(TripData::direction(*info).value);
}
