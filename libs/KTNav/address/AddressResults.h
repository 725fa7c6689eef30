#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNav/address/Address.h"

namespace KTNav {

using AddressList = KTCore::ArrayList<KTCore::ObjectRef<Address>>;

/// What an address operation found, best match first. Providers append to it and never clear it.
class AddressResults : public AddressList {
public:
    /// How many results the caller already held when it asked for these.
    int startIndex = 0;
    /// How many results this request delivered.
    int resultCount = 0;
    /// Whether the provider has a further page.
    bool moreResults = false;
    /// The point around which a search ran.
    GeoPoint center;
};

} // namespace KTNav
