#pragma once

#include "KTNav/address/GeocodeContext.h"

namespace KTNav {

/// Geocodes through the Bing geocode service, one exchange for each query.
class BingGeocodeContext : public GeocodeContext {
public:
    int getCaps() const override;
    /// A first address that lies far from the point takes the point, so that a pin stays where it was dropped.
    int reverseGeocode(const GeoPoint& point, AddressResults* results) override;
    int geocode(const Address* address, AddressResults* results) override;
    int geocode(const char* text, AddressResults* results) override;
};

} // namespace KTNav
