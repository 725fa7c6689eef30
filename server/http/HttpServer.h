#pragma once

#include "server/http/Http.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace Services {

/// Speaks HTTP on the loopback address. It takes care of HEAD and of ranges, so a handler gives whole bodies.
class HttpServer {
public:
    /// Binds the port; zero picks a free one. Throws std::runtime_error when it cannot be had.
    HttpServer(int port, Handler handler);
    ~HttpServer();

    /// "http://127.0.0.1:PORT"
    const std::string& origin() const { return m_origin; }
    /// Answers requests for as long as the process lives.
    void run();

private:
    void bind(int port);

    Handler m_handler;
    std::unique_ptr<httplib::Server> m_server;
    std::string m_origin;
};

} // namespace Services
