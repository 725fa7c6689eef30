#pragma once

#include "server/http/Http.h"

#include <memory>
#include <string>

namespace Services {

/// Speaks HTTP/1.1 on the loopback address. It takes care of HEAD and of ranges, so a handler gives whole bodies.
///
/// One thread reads and writes every connection, so a client that is slow to send or to take its answer costs no
/// handler. A request must arrive whole within a bounded time and its body within a bounded size, and the screen can
/// refuse it before its body is read.
/// Handlers run on a pool of threads; a request's `abandoned` stops when its client hangs up.
class HttpServer {
public:
    /// Binds the port; zero picks a free one. Throws std::runtime_error when it cannot be had.
    /// Without a limit, every body may be as large as an upload. The bodies of all the requests in hand, from their
    /// first bytes until they are answered, hold no more than the budget together: a request that would pass it is
    /// refused as unavailable for now, and its client may try again.
    HttpServer(int port, Handler handler, Screen screen = {}, BodyLimit bodyLimit = {},
               size_t bodyBudgetBytes = kBodyBudgetBytes);
    ~HttpServer();

    /// "http://127.0.0.1:PORT"
    const std::string& origin() const { return m_origin; }
    /// Answers requests for as long as the process lives.
    void run();

private:
    struct Loop;

    Handler m_handler;
    Screen m_screen;
    BodyLimit m_bodyLimit;
    size_t m_bodyBudgetBytes;
    int m_listener = -1;
    std::string m_origin;
};

} // namespace Services
