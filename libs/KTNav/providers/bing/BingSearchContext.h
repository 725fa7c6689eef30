#pragma once

#include "KTCore/string/String.h"
#include "KTNav/address/SearchContext.h"

namespace KTNetwork {
class HTTPRequest;
}

namespace KTNav {

/// Searches for places through the Bing search service, and keeps the category file up to date.
class BingSearchContext : public SearchContext {
public:
    /// Cancels a download of the category file.
    void shutdown() override;

    /// The copy with the highest version in any archive; among equals, that of the newest archive.
    KTCore::Stream* openCategoryStream() override;
    /// Downloads a newer file when the settings know of one; it is used from the next load on. After a failure it
    /// deletes the downloaded copy, if there is one, and asks for another try.
    bool categoryStreamResults(int failed, unsigned version) override;

    int search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
               AddressResults* results) override;

private:
    /// Empty unless the configured name is a plain file name.
    KTCore::String categoryFileName() const;
    bool deleteDownloadedCategories() const;
    void updateCategories();
    void onUpdateCategoryResponse(int result, KTNetwork::HTTPRequest* request);
};

} // namespace KTNav
