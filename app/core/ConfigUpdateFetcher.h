#pragma once

#include "KTCore/config/Config.h"
#include "KTNetwork/HTTPRequest.h"

/// Asks the configured address for a newer configuration, one request at a time, and broadcasts
/// EVENT_CONFIG_UPDATE_RECEIVED with what comes back. Main thread only.
class ConfigUpdateFetcher {
public:
    /// Starts the first request.
    explicit ConfigUpdateFetcher(KTCore::Config* config);
    ~ConfigUpdateFetcher();

    /// Fails with ERROR_ALREADY_RUNNING while a request is out, and with ERROR_FAILED without an address.
    int recheck();

private:
    void onResponse(int result, KTNetwork::HTTPRequest* request);

    KTCore::String m_address;
    bool m_isBusy = false;
};
