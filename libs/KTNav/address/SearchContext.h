#pragma once

#include "KTNav/Context.h"

namespace KTCore {
class Stream;
}

namespace KTNav {

class AddressCategory;
class AddressResults;
class GeoPoint;

/// A provider of place and business search, and of the categories that can be searched.
/// It gets setConfig(), initialize() and the category calls on the main thread, searches on any thread, then
/// shutdown().
class SearchContext : public Context {
public:
    /// A new provider (one reference for the caller), or null when the type offers no search.
    static SearchContext* alloc(Type type);

    virtual void setConfig(KTCore::Config*) {}

    /// The category file with one reference for the caller, or null when the provider has none.
    virtual KTCore::Stream* openCategoryStream() = 0;

    /// Hears how reading the category file went. True asks the caller to open and read it once more.
    virtual bool categoryStreamResults(int /*failed*/, unsigned /*version*/) { return false; }

    /// Appends one page of places near `center`; blocks until the service has answered.
    /// Text and category may each be null. Nothing found is success with no results.
    virtual int search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                       AddressResults* results) = 0;
};

} // namespace KTNav
