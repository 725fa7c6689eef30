#pragma once

#include <cstdint>
#include <optional>

#include "KTNav/location/Location.h"

namespace KTNav {

class AddressResults;

/// Keeps the address of the current position, asking the geocoder again at most once a minute and a mile. An answer
/// that names no place does not hold the next question back a minute once the position is a mile from where it was
/// asked, as when the first fix lands far from the remembered position.
class AddressLookup {
public:
    /// An address that arrives is set on the sensor's fix, which must outlive this object.
    explicit AddressLookup(Location& sensorFix) : m_sensorFix(sensorFix) {}
    AddressLookup(const AddressLookup&) = delete;
    AddressLookup& operator=(const AddressLookup&) = delete;
    ~AddressLookup();

    /// Gives a fix that has no address the latest one, and asks for a newer one when that is due.
    void updateAddress(Location& fix);

private:
    bool isLookupDue(const Location& fix) const;
    void onReverseGeocode(int error, AddressResults* results);

    Location& m_sensorFix;
    KTCore::ObjectRef<Address> m_address;
    std::optional<int64_t> m_lastLookupMs;
    GeoPoint m_lookupPoint;
    bool m_answerNamedNoPlace = false;
};

} // namespace KTNav
