#pragma once

#include "KTNav/address/SearchContext.h"

namespace KTNav {

/// Finds articles about the places near a point, each with a text, a picture and a web address. It has no categories.
class GenericSearchContext : public SearchContext {
public:
    void shutdown() override;
    KTCore::Stream* openCategoryStream() override { return nullptr; }
    int search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
               AddressResults* results) override;
};

} // namespace KTNav
