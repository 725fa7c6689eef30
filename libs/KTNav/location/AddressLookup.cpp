#include "KTNav/location/AddressLookup.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTNav/NavEvents.h"
#include "KTNav/address/AddressCaps.h"
#include "KTNav/address/AddressManager.h"
#include "KTPlatform/Clock.h"

namespace KTNav {

using KTPlatform::Clock::monotonicMs;

namespace {

constexpr int64_t kLookupIntervalMs = 60000;
constexpr double kLookupDistanceMetres = 1609.0;

} // namespace

AddressLookup::~AddressLookup() {
    if (AddressManager::getCaps() != 0) {
        AddressManager::cancel(KTCore::DelegateFilter(this), true);
    }
}

void AddressLookup::updateAddress(Location& fix) {
    if (fix.getAddress()) {
        return;
    }
    fix.setAddress(m_address);
    if (isLookupDue(fix)) {
        m_lastLookupMs = monotonicMs();
        m_lookupPoint = fix.getPoint();
        AddressManager::reverseGeocode(fix.getPoint(), {this, &AddressLookup::onReverseGeocode});
    }
}

bool AddressLookup::isLookupDue(const Location& fix) const {
    if (!fix.isValid() || (AddressManager::getCaps() & AddressCaps::kReverseGeocode) == 0 ||
        AddressManager::isWaitingForResults(KTCore::DelegateFilter(this))) {
        return false;
    }
    const bool asksElsewhere = m_answerNamedNoPlace && m_lookupPoint.isValid() &&
                               fix.getPoint().calcDistance(m_lookupPoint) >= kLookupDistanceMetres;
    if (m_lastLookupMs && monotonicMs() - *m_lastLookupMs < kLookupIntervalMs && !asksElsewhere) {
        return false;
    }
    return !m_address || fix.getPoint().calcDistance(m_address->getPoint()) >= kLookupDistanceMetres;
}

void AddressLookup::onReverseGeocode(int error, AddressResults* results) {
    if (error != KTCore::ERROR_NONE || !results || results->isEmpty()) {
        return;
    }
    const KTCore::ObjectRef<Address> address = results->first();
    m_answerNamedNoPlace = !address->hasCity() && !address->hasState() && !address->hasCountry();
    m_sensorFix.setAddress(address);
    KTCore::EventManager::broadcastEvent(EVENT_LOCATION_ADDRESS_CHANGED, KTCore::toParam(address));
    // The town stays right for the next mile; the house does not.
    address->setStreet("");
    m_sensorFix.setAddress(address);
    m_address = address;
}

} // namespace KTNav
