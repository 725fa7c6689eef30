#pragma once

#include "KTNav/address/GeocodeContext.h"

namespace KTNav {

/// Geocodes through the DDS service, one exchange for each query.
class DDSGeocodeContext : public GeocodeContext {
public:
    int getCaps() const override;
    int reverseGeocode(const GeoPoint& point, AddressResults* results) override;
    int geocode(const Address* address, AddressResults* results) override;
    int geocode(const char* text, AddressResults* results) override;
};

} // namespace KTNav
