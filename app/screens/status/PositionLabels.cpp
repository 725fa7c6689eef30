#include "app/screens/status/PositionLabels.h"

#include "KTNav/location/LocationManager.h"
#include "KTNetwork/NetworkManager.h"
#include "app/core/Strings.h"
#include "app/core/UnitFormatter.h"

namespace {

constexpr int kCoordinateDecimals = 3;
constexpr int kFewestSignalBars = 2;

} // namespace

PositionLabels::PositionLabels(KTUI::Owner& screen)
    : m_latitude(&screen, "latitude"), m_longitude(&screen, "longitude"), m_speed(&screen, "speed"),
      m_altitude(&screen, "altitude") {}

bool PositionLabels::hasSignal() {
    return KTNav::LocationManager::getSignalStrength() >= kFewestSignalBars;
}

void PositionLabels::show(const KTNav::Location& fix) {
    if (fix.isValid()) {
        m_latitude->setText(UnitFormatter::formatLatitude(fix.getPoint().getLatitude(), kCoordinateDecimals));
        m_longitude->setText(UnitFormatter::formatLongitude(fix.getPoint().getLongitude(), kCoordinateDecimals));
    } else {
        m_latitude->setText(getString("Home_LatLonUnknown"));
        m_longitude->setText(m_latitude->text());
    }
    m_speed->setText(UnitFormatter::formatSpeed(fix.getSpeed()));
    m_altitude->setText(UnitFormatter::formatAltitude(fix.getAltitude()));

    const bool knowsPlace = hasSignal() || KTNetwork::NetworkManager::isConnected();
    m_latitude->setHidden(!knowsPlace);
    m_longitude->setHidden(!knowsPlace);
    m_speed->setHidden(!hasSignal());
    m_altitude->setHidden(!hasSignal());
}
