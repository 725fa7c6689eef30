#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/address/Address.h"

#include <memory>
#include <string>
#include <vector>

/// Somewhere to check in.
class Place {
public:
    /// A place that the social network does not know, with a copy of the address.
    static std::shared_ptr<Place> at(const KTNav::Address& address) {
        auto place = std::make_shared<Place>();
        place->address = KTCore::makeRef<KTNav::Address>(address);
        return place;
    }

    /// Null in a new place. One from a search has only a name and a point.
    KTCore::ObjectRef<KTNav::Address> address;
    /// Empty for a place that the social network does not know.
    std::string place_id;
};

using PlaceList = std::vector<std::shared_ptr<Place>>;
