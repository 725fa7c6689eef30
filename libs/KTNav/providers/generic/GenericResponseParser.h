#pragma once

#include "KTNav/address/AddressResults.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNav {

/// Reads the replies of the generic search service from finished requests.
class GenericResponseParser {
public:
    GenericResponseParser() = delete;

    /// Appends the places found. ERROR_HTTP_FAILURE, with nothing read, for a status other than 200; ERROR_XML_PARSE
    /// for an unreadable reply.
    static int searchResponse(KTNetwork::HTTPRequest* request, AddressResults* results);
};

} // namespace KTNav
