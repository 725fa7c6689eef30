#include "KTNetwork/NetworkManager.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNetwork/HTTPTransport.h"
#include "KTPlatform/Reachability.h"

#include <atomic>

namespace KTNetwork {
namespace {

using namespace KTCore;
using KTPlatform::Reachability::Link;

class HTTPRequestTask : public Task {
public:
    HTTPRequestTask(HTTPRequest* request, const NetworkManager::Delegate& delegate)
        : m_request(request), m_receiver(delegate) {}

    int execute() override { return NetworkManager::sendRequest(m_request); }
    void finish() override { m_receiver(getError(), m_request); }
    const NetworkManager::Delegate& receiver() const { return m_receiver; }

private:
    ObjectRef<HTTPRequest> m_request;
    NetworkManager::Delegate m_receiver;
};

class ReceiverFilter : public TaskFilter {
public:
    explicit ReceiverFilter(const DelegateFilter& receivers) : m_receivers(receivers) {}

    bool compare(const Task& task) const override {
        return static_cast<const HTTPRequestTask&>(task).receiver() == m_receivers;
    }

private:
    DelegateFilter m_receivers;
};

/// Exists between initialize() and shutdown().
TaskQueue* requestQueue = nullptr;
std::atomic<Reachability> reachability{NotReachable};

Reachability reachabilityOf(Link link) {
    if (link == Link::None) {
        return NotReachable;
    }
    return link == Link::Cellular ? ReachableViaCellular : ReachableViaWiFi;
}

void Callback_reachabilityChanged(Link link) {
    const Reachability reported = reachabilityOf(link);
    if (reachability.exchange(reported) != reported) {
        EventManager::broadcastEvent(EVENT_REACHABILITY_CHANGED, reported);
    }
}

bool isWorthRetrying(int result) {
    return result == ERROR_TIMEOUT || result == ERROR_HTTP_FAILURE;
}

} // namespace

bool NetworkManager::initialize() {
    if (!requestQueue) {
        requestQueue = new TaskQueue();
        KTPlatform::Reachability::setListener(Callback_reachabilityChanged);
    }
    return true;
}

int NetworkManager::shutdown() {
    // Withdrawn first, so that a delegate which hears of its cancellation cannot queue another send.
    Object::release(std::exchange(requestQueue, nullptr));
    KTPlatform::Reachability::setListener({});
    reachability = NotReachable;
    return ERROR_NONE;
}

int NetworkManager::sendRequest(HTTPRequest* request) {
    int result = Driver_sendRequest(*request);
    for (int retries = 0; retries < request->getRetryCount() && isWorthRetrying(result); ++retries) {
        result = Driver_sendRequest(*request);
    }
    if (Stream* response = request->getResponseStream()) {
        response->seekBegin(0);
    }
    return result;
}

int NetworkManager::sendRequest(HTTPRequest* request, const Delegate& delegate) {
    if (delegate.isNull()) {
        return ERROR_FAILED;
    }
    return requestQueue ? requestQueue->enqueueLast(makeRef<HTTPRequestTask>(request, delegate)) : ERROR_NO_NETWORK;
}

void NetworkManager::cancel(const DelegateFilter& filter, bool wait) {
    if (requestQueue) {
        requestQueue->cancel(ReceiverFilter(filter), wait);
    }
}

Reachability NetworkManager::getReachability() {
    return reachability;
}

} // namespace KTNetwork
