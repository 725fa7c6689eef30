#pragma once

#include "server/http/Http.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

namespace Services {

/// Stands between the server and its services when tests run it: it records requests and spoils answers on demand.
/// Its commands lie below /testing/ and are listed in the README.
class FaultInjector {
public:
    explicit FaultInjector(const Endpoints& services);

    Response answer(const Request& request);
    /// Lets every request through that a fault may select, and screens the others as the services do.
    std::optional<Response> refusal(const Request& head);

private:
    /// The requests whose path starts with `path` and whose body holds `containing`.
    struct Selector {
        std::string path;
        std::string containing;

        static Selector from(const Fields& query) { return {query["path"], query["containing"]}; }
        bool selects(const Request& request) const;
    };
    enum class Kind { Slow, Held, CutShort, Garbled, Reply };
    struct Fault {
        Selector selector;
        Kind kind;
        /// The delay in milliseconds, or the status of the reply.
        int value;
        /// Negative for no end.
        int timesLeft;
        std::string body;
    };

    Response addFault(const Request& command);
    Response clearFaults();
    Response listRequests(const Request& command);
    /// Records the request, and waits if its fault is a delay.
    std::optional<Fault> admit(const Request& request);

    const Endpoints& m_services;
    Endpoints m_commands;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Fault> m_faults;
    unsigned m_timesCleared = 0;
    std::vector<Request> m_requests;
};

} // namespace Services
