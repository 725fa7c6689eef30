#pragma once

#include "KTNav/Context.h"

namespace KTNav {

class Address;
class AddressResults;
class GeoPoint;

/// A provider that turns addresses into points and points into addresses.
/// The queries run on any thread, block until the service has answered and append to `results`.
/// Nothing found is success with no results.
class GeocodeContext : public Context {
public:
    /// A new provider (one reference for the caller), or null when the type offers no geocoding.
    static GeocodeContext* alloc(Type type);

    virtual void setConfig(KTCore::Config*) {}

    /// AddressCaps bits. Asked before initialize().
    virtual int getCaps() const = 0;

    virtual int reverseGeocode(const GeoPoint& point, AddressResults* results) = 0;
    virtual int geocode(const Address* address, AddressResults* results) = 0;
    virtual int geocode(const char* text, AddressResults* results) = 0;
};

} // namespace KTNav
