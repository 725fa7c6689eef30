#include "app/core/ConfigUpdateFetcher.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/NetworkManager.h"
#include "app/stores/AppEvents.h"

using namespace KTCore;
using KTNetwork::HTTPRequest;
using KTNetwork::NetworkManager;

ConfigUpdateFetcher::ConfigUpdateFetcher(Config* config)
    : m_address(config->getString("Application", "ConfigUpdateURL", "")) {
    recheck();
}

ConfigUpdateFetcher::~ConfigUpdateFetcher() {
    NetworkManager::cancel(DelegateFilter(this), true);
}

int ConfigUpdateFetcher::recheck() {
    if (m_isBusy) {
        return ERROR_ALREADY_RUNNING;
    }
    if (m_address.isEmpty()) {
        return ERROR_FAILED;
    }
    const auto request = makeRef<HTTPRequest>();
    request->setURL(m_address);
    request->setMethod("GET");
    request->setResponseStream(makeRef<MemoryStream>());
    const int result = NetworkManager::sendRequest(request, {this, &ConfigUpdateFetcher::onResponse});
    m_isBusy = result == ERROR_NONE;
    return result;
}

void ConfigUpdateFetcher::onResponse(int result, HTTPRequest* request) {
    m_isBusy = false;
    if (result == ERROR_NONE && request->getStatusCode() == HTTPRequest::kStatusOK) {
        EventManager::broadcastEvent(EVENT_CONFIG_UPDATE_RECEIVED, reinterpret_cast<long>(request->getResponseStream()),
                                     0);
    }
}
