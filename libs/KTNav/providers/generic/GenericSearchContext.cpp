#include "KTNav/providers/generic/GenericSearchContext.h"

#include "KTNav/providers/ServiceRequest.h"
#include "KTNav/providers/generic/GenericRequestBuilder.h"
#include "KTNav/providers/generic/GenericResponseParser.h"

namespace KTNav {

void GenericSearchContext::shutdown() {
    KTNetwork::NetworkManager::cancel(KTCore::DelegateFilter(this), true);
}

int GenericSearchContext::search(const char* text, AddressCategory* category, int startIndex, const GeoPoint& center,
                                 AddressResults* results) {
    return sendAndRead(GenericRequestBuilder::searchRequest(getType(), text, category, startIndex, center),
                       GenericResponseParser::searchResponse, results);
}

} // namespace KTNav
