#include "server/http/HttpServer.h"

#include "server/base/Text.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Services {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
/// An open connection occupies a thread even while it is idle.
constexpr size_t kThreads = 32;
constexpr size_t kRequestsPerConnection = 10000;
constexpr size_t kLargestBodyBytes = 64 << 20;

Request requestFrom(const httplib::Request& source, const std::string& origin) {
    Request request;
    request.method = source.method;
    request.target = source.target;
    request.path = source.path;
    request.origin = origin;
    if (const size_t mark = source.target.find('?'); mark != source.target.npos) {
        request.query = Fields::fromForm(std::string_view(source.target).substr(mark + 1));
    }
    for (const auto& header : source.headers) {
        request.headers.set(header.first, header.second);
    }
    return request;
}

bool readParts(Request& request, const httplib::ContentReader& reader) {
    std::vector<std::pair<std::string, std::string>> parts;
    const bool isWhole = reader(
        [&](const httplib::MultipartFormData& part) {
            parts.emplace_back(part.name, "");
            return true;
        },
        [&](const char* data, size_t size) {
            parts.back().second.append(data, size);
            return true;
        });
    for (auto& part : parts) {
        request.body += part.first + '=' + part.second + '\n';
        request.parts.set(part.first, std::move(part.second));
    }
    return isWhole;
}

bool readBody(Request& request, const httplib::ContentReader& reader) {
    return reader([&](const char* data, size_t size) {
        request.body.append(data, size);
        return request.body.size() <= kLargestBodyBytes;
    });
}

bool canServe(const httplib::Ranges& ranges, size_t bodySize) {
    const auto size = static_cast<ssize_t>(bodySize);
    return ranges.size() == 1 && ranges[0].first < size && ranges[0].second < size &&
           std::max(ranges[0].first, ranges[0].second) >= 0;
}

void send(Response response, const httplib::Request& request, httplib::Response& target) {
    // The library would cut the range out of any body, whatever the status and without checking it.
    if (!request.ranges.empty() && (response.status != kOk || !canServe(request.ranges, response.body.size()))) {
        response.status = response.status == kOk ? kRangeNotSatisfiable : response.status;
        response.body.clear();
    }
    if (response.status != kOk) {
        target.status = response.status;
    }
    target.headers.insert(response.headers.begin(), response.headers.end());
    if (response.body.empty()) {
        return;
    }
    // A body that comes from a provider is never compressed, which on loopback would only cost time.
    const auto shared = std::make_shared<const Response>(std::move(response));
    target.set_content_provider(
        shared->body.size(), shared->contentType, [shared](size_t offset, size_t size, httplib::DataSink& sink) {
            const bool written = sink.write(shared->body.data() + offset, shared->isCutShort ? size / 2 : size);
            return written && !shared->isCutShort;
        });
}

} // namespace

HttpServer::HttpServer(int port, Handler handler)
    : m_handler(std::move(handler)), m_server(std::make_unique<httplib::Server>()) {
    m_server->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    m_server->set_tcp_nodelay(true);
    m_server->set_keep_alive_max_count(kRequestsPerConnection);
    m_server->set_payload_max_length(kLargestBodyBytes);
    m_server->Get(".*", [this](const httplib::Request& source, httplib::Response& target) {
        send(m_handler(requestFrom(source, m_origin)), source, target);
    });
    m_server->Post(".*", [this](const httplib::Request& source, httplib::Response& target,
                                const httplib::ContentReader& reader) {
        Request request = requestFrom(source, m_origin);
        const bool isWhole = source.is_multipart_form_data() ? readParts(request, reader) : readBody(request, reader);
        send(isWhole ? m_handler(request) : Response::text("the body is unreadable", kBadRequest), source, target);
    });
    bind(port);
}

HttpServer::~HttpServer() = default;

void HttpServer::bind(int port) {
    // The library's own options would let a second server share a taken port.
    const auto listener = std::make_shared<socket_t>();
    m_server->set_socket_options([listener](socket_t socket) {
        const int reuse = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        *listener = socket;
    });
    const int bound = port == 0 ? m_server->bind_to_any_port(kLoopback) : port;
    if (bound < 0 || (port != 0 && !m_server->bind_to_port(kLoopback, port))) {
        throw std::runtime_error(format("cannot listen on port %d: %s", port, std::strerror(errno)));
    }
    // Its queue of five waiting connections would make a burst of them stall for a second.
    listen(*listener, SOMAXCONN);
    m_origin = format("http://%s:%d", kLoopback, bound);
}

void HttpServer::run() {
    if (!m_server->listen_after_bind()) {
        throw std::runtime_error("cannot accept connections");
    }
}

} // namespace Services
