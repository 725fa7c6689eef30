#pragma once

#include "KTCore/Errors.h"
#include "KTCore/object/ObjectRef.h"
#include "KTNetwork/HTTPRequest.h"
#include "KTNetwork/NetworkManager.h"

namespace KTNav {

/// A POST with an empty body and a reply kept in memory, each growing in steps of the given size.
/// One reference for the caller.
KTNetwork::HTTPRequest* newPostRequest(const char* contentType, int bodyStepBytes, int replyStepBytes);

/// A POST of an XML document of a few kilobytes. One reference for the caller.
KTNetwork::HTTPRequest* newXMLPostRequest();

/// Sends a builder's request, whose reference it takes over, and blocks until `read` has put the reply into `outputs`.
/// Returns the network's error, or else what `read` returns.
template <typename Reader, typename... Outputs>
int sendAndRead(KTNetwork::HTTPRequest* newRequest, Reader read, Outputs... outputs) {
    const auto request = KTCore::adoptRef(newRequest);
    const int result = KTNetwork::NetworkManager::sendRequest(newRequest);
    return result == KTCore::ERROR_NONE ? read(newRequest, outputs...) : result;
}

} // namespace KTNav
