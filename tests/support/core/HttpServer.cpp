#include "tests/support/core/HttpServer.h"

#include "KTCore/string/String.h"
#include "KTPlatform/Clock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <system_error>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing {
namespace {

constexpr int kStatusOK = 200;
constexpr int kStatusNotFound = 404;
constexpr std::string_view kEndOfHead = "\r\n\r\n";

/// False when the connection has ended.
bool receiveMore(int connection, std::string& received) {
    constexpr std::size_t kChunkBytes = 16384;
    std::array<char, kChunkBytes> chunk;
    const ssize_t count = recv(connection, chunk.data(), chunk.size(), 0);
    if (count > 0) {
        received.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return count > 0;
}

HttpCall parseHead(const std::string& head) {
    HttpCall call;
    std::istringstream lines(head);
    std::string line;
    std::getline(lines >> call.method >> call.target, line);
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        KTCore::String name = line.substr(0, colon);
        KTCore::String value = line.substr(colon + 1);
        name.lowercase();
        value.trim();
        call.headers[name.str()] = value.str();
    }
    return call;
}

std::optional<HttpCall> receiveCall(int connection) {
    std::string received;
    while (received.find(kEndOfHead) == std::string::npos) {
        if (!receiveMore(connection, received)) {
            return std::nullopt;
        }
    }
    const std::size_t headLength = received.find(kEndOfHead);
    HttpCall call = parseHead(received.substr(0, headLength));
    call.body = received.substr(headLength + kEndOfHead.size());
    const std::size_t bodyLength = std::stoul("0" + call.header("content-length"));
    while (call.body.size() < bodyLength) {
        if (!receiveMore(connection, call.body)) {
            return std::nullopt;
        }
    }
    return call;
}

/// Waits for the test's clock, and false when the connection ends first.
bool waitForClock(int connection, std::int64_t dueMs) {
    constexpr int kPollMs = 1;
    while (KTPlatform::Clock::monotonicMs() < dueMs) {
        pollfd watched{connection, POLLIN | POLLRDHUP, 0};
        if (poll(&watched, 1, kPollMs) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string HttpCall::header(const std::string& name) const {
    return headers.contains(name) ? headers.at(name) : std::string();
}

ScriptedReply ScriptedReply::ok(std::string body) {
    return withStatus(kStatusOK, std::move(body));
}

ScriptedReply ScriptedReply::withStatus(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::hangUp() {
    return {};
}

ScriptedReply ScriptedReply::silence() {
    return hangUp().stallAfter(0);
}

ScriptedReply ScriptedReply::withHeader(const std::string& name, const std::string& value) const {
    ScriptedReply reply = *this;
    reply.headers[name] = value;
    return reply;
}

ScriptedReply ScriptedReply::cutAfter(std::size_t bytes) const {
    ScriptedReply reply = *this;
    reply.bytesToSend = bytes;
    return reply;
}

ScriptedReply ScriptedReply::stallAfter(std::size_t bytes) const {
    ScriptedReply reply = cutAfter(bytes);
    reply.stalls = true;
    return reply;
}

ScriptedReply ScriptedReply::paced(std::size_t bytesPerSecond) const {
    ScriptedReply reply = *this;
    reply.bytesPerSecond = bytesPerSecond;
    return reply;
}

HttpServer::HttpServer(Handler handler)
    : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), m_handler(std::move(handler)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t length = sizeof(address);
    if (bind(m_listener, generic, length) != 0 || listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, generic, &length) != 0) {
        throw std::system_error(errno, std::generic_category(), "The test server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread(&HttpServer::acceptConnections, this);
}

HttpServer::~HttpServer() {
    shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    close(m_listener);
    std::unique_lock lock(m_mutex);
    for (const int connection : m_openConnections) {
        shutdown(connection, SHUT_RDWR);
    }
    lock.unlock();
    for (std::thread& server : m_servers) {
        server.join();
    }
}

std::string HttpServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}

void HttpServer::setHandler(Handler handler) {
    const std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void HttpServer::setReply(ScriptedReply reply) {
    setHandler([reply = std::move(reply)](const HttpCall&) { return reply; });
}

void HttpServer::script(const std::vector<ScriptedReply>& replies) {
    const std::lock_guard lock(m_mutex);
    m_script.insert(m_script.end(), replies.begin(), replies.end());
}

std::vector<HttpCall> HttpServer::calls() const {
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

void HttpServer::acceptConnections() {
    while (true) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
            const std::lock_guard lock(m_mutex);
            m_openConnections.push_back(connection);
            m_servers.emplace_back(&HttpServer::serve, this, connection);
        } else if (errno != EINTR && errno != ECONNABORTED) {
            return;
        }
    }
}

void HttpServer::serve(int connection) {
    if (const std::optional<HttpCall> call = receiveCall(connection)) {
        const ScriptedReply reply = replyTo(*call);
        if (reply.status != 0) {
            sendReply(connection, *call, reply);
        }
        for (std::string ignored; reply.stalls && receiveMore(connection, ignored);) {
        }
    }
    const std::lock_guard lock(m_mutex);
    m_openConnections.remove(connection);
    close(connection);
}

void HttpServer::sendReply(int connection, const HttpCall& call, ScriptedReply reply) {
    if (reply.announcesLength) {
        reply.headers.try_emplace("Content-Length", std::to_string(reply.body.size()));
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nConnection: close";
    for (const auto& [name, value] : reply.headers) {
        head += "\r\n" + name + ": " + value;
    }
    head += kEndOfHead;
    const std::string body = call.method == "HEAD" ? std::string() : reply.body.substr(0, reply.bytesToSend);
    if (reply.bytesPerSecond == 0) {
        send(connection, (head + body).data(), head.size() + body.size(), MSG_NOSIGNAL);
        m_bodyBytesSent += body.size();
        return;
    }
    send(connection, head.data(), head.size(), MSG_NOSIGNAL);
    const std::int64_t startMs = KTPlatform::Clock::monotonicMs();
    constexpr std::int64_t kMsPerSecond = 1000;
    for (std::size_t offset = 0, second = 0; offset < body.size(); offset += reply.bytesPerSecond, ++second) {
        const std::size_t count = std::min(reply.bytesPerSecond, body.size() - offset);
        if (!waitForClock(connection, startMs + static_cast<std::int64_t>(second) * kMsPerSecond) ||
            send(connection, body.data() + offset, count, MSG_NOSIGNAL) != static_cast<ssize_t>(count)) {
            return;
        }
        m_bodyBytesSent += count;
    }
}

ScriptedReply HttpServer::replyTo(const HttpCall& call) {
    std::unique_lock lock(m_mutex);
    m_calls.push_back(call);
    if (!m_script.empty()) {
        ScriptedReply reply = std::move(m_script.front());
        m_script.pop_front();
        return reply;
    }
    const Handler handler = m_handler;
    lock.unlock();
    return handler ? handler(call) : ScriptedReply::withStatus(kStatusNotFound);
}

} // namespace Testing
