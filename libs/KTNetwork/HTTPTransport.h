#pragma once

#include "KTNetwork/HTTPRequest.h"

namespace KTNetwork {

/// One attempt at a request, on the calling thread, with the re-sends that an authentication challenge
/// calls for. Returns the result codes of NetworkManager::sendRequest().
int Driver_sendRequest(HTTPRequest& request);

} // namespace KTNetwork
