#include "app/screens/map/PointLookup.h"

#include "KTCore/Errors.h"
#include "KTNav/address/AddressManager.h"
#include "app/core/Strings.h"

using KTNav::AddressManager;

PointLookup::~PointLookup() {
    onResult = nullptr;
    if (m_unanswered > 0) {
        AddressManager::cancel(this, true);
    }
}

void PointLookup::start(const KTNav::GeoPoint& point) {
    m_point = point;
    ++m_unanswered;
    const int error = AddressManager::reverseGeocode(point, {this, &PointLookup::onAddressResults});
    if (error != KTCore::ERROR_NONE) {
        onAddressResults(error, nullptr);
    }
}

void PointLookup::onAddressResults(int result, KTNav::AddressResults* results) {
    if (--m_unanswered > 0 || !onResult) {
        return;
    }
    if (result == KTCore::ERROR_CANCELLED) {
        onResult(nullptr, getString("UnknownLocationString"));
    } else if (results && !results->isEmpty()) {
        KTNav::Address* address = (*results)[0];
        const KTCore::String text = address->toString(true);
        onResult(address, (text.isEmpty() ? address->toLatLonString() : text).str());
    } else {
        onResult(nullptr, std::to_string(m_point.getLatitude()) + ", " + std::to_string(m_point.getLongitude()));
    }
}
