#pragma once

#include "KTCore/Errors.h"
#include "KTCore/object/Delegate.h"
#include "KTNetwork/HTTPRequest.h"

namespace KTNetwork {

/// Tests as false when the network cannot be reached.
enum Reachability { NotReachable = 0, ReachableViaWiFi = 2, ReachableViaCellular = 3 };

/// param1: the new Reachability.
inline constexpr int EVENT_REACHABILITY_CHANGED = 1000;

/// The application's HTTP client. Redirects are not followed, and an answer with any status but 401 and
/// 407 is a success: look at the request's status code.
class NetworkManager {
public:
    /// Hears the result code and the request.
    using Delegate = KTCore::DelegateTemplate2<void, int, HTTPRequest*>;

    /// On the main thread, after the core library. A reachable network is announced during the call.
    static bool initialize();
    /// Cancels the queued sends and waits for the running ones.
    static int shutdown();

    /// Blocks the calling worker. Returns 0, ERROR_TIMEOUT or ERROR_HTTP_FAILURE (both retried as the
    /// request allows), ERROR_NO_NETWORK, ERROR_HTTP_AUTH, ERROR_CANCELLED, or ERROR_FAILED for a request
    /// that cannot be expressed.
    static int sendRequest(HTTPRequest* request);
    /// On the main thread: queues the send and returns 0. The delegate then hears exactly once, on the
    /// main thread, also after a cancel. Nothing is queued for a null delegate (ERROR_FAILED) or without
    /// a manager (ERROR_NO_NETWORK).
    static int sendRequest(HTTPRequest* request, const Delegate& delegate);
    /// On the main thread. Sends that have not started complete inside the call; with `wait`, running ones too.
    static void cancel(const KTCore::DelegateFilter& filter, bool wait);

    /// Any thread.
    static Reachability getReachability();
    static bool isConnected() { return getReachability() != NotReachable; }
};

} // namespace KTNetwork
