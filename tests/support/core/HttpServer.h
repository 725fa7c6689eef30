#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Testing {

/// A request as the server received it.
struct HttpCall {
    /// By lower-case name; empty when absent.
    std::string header(const std::string& name) const;

    std::string method;
    /// The path and the query, undecoded.
    std::string target;
    std::map<std::string, std::string> headers;
    std::string body;
};

/// What the server answers. Content-Length is added, and a HEAD request gets no body.
struct ScriptedReply {
    static ScriptedReply ok(std::string body);
    static ScriptedReply withStatus(int status, std::string body = {});
    /// Closes the connection without a word.
    static ScriptedReply hangUp();
    /// Says nothing until the client gives up.
    static ScriptedReply silence();

    ScriptedReply withHeader(const std::string& name, const std::string& value) const;
    /// Closes the connection after that much of the body.
    ScriptedReply cutAfter(std::size_t bytes) const;
    /// Falls silent after that much of the body, until the client gives up.
    ScriptedReply stallAfter(std::size_t bytes) const;
    /// Sends the body that fast by the test's clock: the first bytes at once, then more with each second.
    ScriptedReply paced(std::size_t bytesPerSecond) const;

    /// 0 sends nothing at all.
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
    bool announcesLength = true;
    std::size_t bytesToSend = std::string::npos;
    bool stalls = false;
    /// 0 sends the body at once.
    std::size_t bytesPerSecond = 0;
};

/// A real HTTP server on a free loopback port, which answers as the test scripts it.
class HttpServer {
public:
    /// Runs on a thread of the server's, and on several at once when requests overlap.
    using Handler = std::function<ScriptedReply(const HttpCall&)>;

    /// Without a handler, it answers 404.
    explicit HttpServer(Handler handler = {});
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    std::string url(const std::string& target = "/") const;

    void setHandler(Handler handler);
    /// Answers every request alike.
    void setReply(ScriptedReply reply);
    /// Answers the next requests in this order, ahead of the handler.
    void script(const std::vector<ScriptedReply>& replies);

    /// The requests received so far, oldest first.
    std::vector<HttpCall> calls() const;
    int callCount() const { return static_cast<int>(calls().size()); }
    /// Of every answer so far, the head excluded.
    std::size_t bodyBytesSent() const { return m_bodyBytesSent; }

private:
    void acceptConnections();
    void serve(int connection);
    ScriptedReply replyTo(const HttpCall& call);
    void sendReply(int connection, const HttpCall& call, ScriptedReply reply);

    int m_listener;
    int m_port = 0;
    mutable std::mutex m_mutex;
    Handler m_handler;
    std::list<ScriptedReply> m_script;
    std::vector<HttpCall> m_calls;
    std::atomic<std::size_t> m_bodyBytesSent{0};
    std::list<int> m_openConnections;
    std::vector<std::thread> m_servers;
    std::thread m_acceptor;
};

} // namespace Testing
