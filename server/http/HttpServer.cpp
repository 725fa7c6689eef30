#include "server/http/HttpServer.h"

#include "server/base/Text.h"
#include "server/http/RequestReader.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace Services {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kHandlerThreads = 32;
constexpr size_t kMostConnections = 1000;
/// How long a connection may wait before it starts a request.
constexpr auto kIdleTimeout = 10s;
/// From the first byte of a request to its last: a client that takes longer is dropped.
constexpr auto kSlowestRequest = 5s;
/// For the client to take the whole answer.
constexpr auto kWriteTimeout = 30s;
/// After a refusal the rest of the body is read and dropped for a while, so that the client sees the refusal.
constexpr auto kLingerTimeout = 1s;
constexpr size_t kLingerBytes = 1 << 20;
/// How soon a client whose request found the budget for bodies spent may try again.
constexpr std::string_view kRetryAfterSeconds = "2";
/// Out of descriptors, accepting waits this long before it tries again.
constexpr auto kAcceptPause = 100ms;
constexpr auto kTick = 100ms;
constexpr size_t kReadBytes = 64 << 10;
constexpr int kMostEvents = 64;

const char* reasonOf(int status) {
    // A constant table, never destroyed: handlers may still be answering while the process exits.
    static constexpr std::pair<int, const char*> kReasons[] = {
        {200, "OK"},
        {206, "Partial Content"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {413, "Content Too Large"},
        {416, "Range Not Satisfiable"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {503, "Service Unavailable"},
    };
    const auto* found = std::find_if(std::begin(kReasons), std::end(kReasons),
                                     [status](const auto& row) { return row.first == status; });
    return found == std::end(kReasons) ? "Unknown" : found->second;
}

/// The head and the body to send; the body is cut to the range that the request asks for.
std::string answerFor(Response response, const Request& request, bool keepsAlive) {
    constexpr int kPartial = 206;
    std::string extra;
    if (request.headers.has("Range")) {
        const std::optional<ByteRange> range = rangeOf(request.headers["Range"], response.body.size());
        if (response.status == kOk && range) {
            extra = format("Content-Range: bytes %zu-%zu/%zu\r\n", range->first, range->last, response.body.size());
            response.body = response.body.substr(range->first, range->last - range->first + 1);
            response.status = kPartial;
        } else {
            if (response.status == kOk) {
                extra = format("Content-Range: bytes */%zu\r\n", response.body.size());
                response.status = kRangeNotSatisfiable;
            }
            response.body.clear();
        }
    }
    std::string head = format("HTTP/1.1 %d %s\r\n", response.status, reasonOf(response.status));
    for (const auto& header : response.headers) {
        head += header.first + ": " + header.second + "\r\n";
    }
    if (!response.body.empty() && !response.contentType.empty()) {
        head += "Content-Type: " + response.contentType + "\r\n";
    }
    head += extra + format("Content-Length: %zu\r\n", response.body.size());
    head += keepsAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (request.method != "HEAD") {
        head.append(response.body, 0, response.isCutShort ? response.body.size() / 2 : response.body.size());
    }
    return head;
}

/// Sends what the socket takes now, without waiting; how many bytes, or nothing once the client has gone.
std::optional<size_t> sendWhatFits(int socket, std::string_view bytes) {
    size_t sentBytes = 0;
    while (sentBytes < bytes.size()) {
        const ssize_t sent =
            ::send(socket, bytes.data() + sentBytes, bytes.size() - sentBytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            sentBytes += static_cast<size_t>(sent);
        } else if (sent < 0 && errno == EAGAIN) {
            break;
        } else if (sent == 0 || errno != EINTR) {
            return std::nullopt;
        }
    }
    return sentBytes;
}

} // namespace

/// The connections, read by one thread, and the threads that answer their requests.
struct HttpServer::Loop {
    /// A connection whose client takes its answer slowly is Sending, watched by the loop: it holds no handler.
    enum class Phase { Reading, Answering, Sending, Lingering };

    struct Connection {
        Connection(int socket, BodyBudget& budget) : socket(socket), reader(kLargestUploadBytes, &budget) {}

        int socket;
        Phase phase = Phase::Reading;
        /// Holds its share of the budget until the request in hand is answered or the connection ends.
        RequestReader reader;
        /// Read, but beyond the request in hand.
        std::string unread;
        bool hasBegun = false;
        Clock::time_point deadline = Clock::now() + kIdleTimeout;
        size_t lingered = 0;
        std::stop_source abandoned;
        /// The rest of the answer, while Sending.
        std::string outgoing;
        size_t sentBytes = 0;
        bool keepsAlive = false;
    };
    struct Job {
        std::shared_ptr<Connection> connection;
        Request request;
        BudgetShare share;
        bool keepsAlive;
    };

    HttpServer& server;
    BodyBudget budget{server.m_bodyBudgetBytes};
    int events = ::epoll_create1(EPOLL_CLOEXEC);
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::unordered_map<int, std::shared_ptr<Connection>> connections;
    bool isAccepting = true;
    Clock::time_point acceptAgain;

    std::mutex mutex;
    std::condition_variable queued;
    std::deque<Job> jobs;
    struct Answer {
        std::shared_ptr<Connection> connection;
        std::string bytes;
        /// Nothing once the client has gone.
        std::optional<size_t> sentBytes;
        /// Whether the connection takes another request once the answer is sent.
        bool keepsAlive;
    };
    std::deque<Answer> answered;

    explicit Loop(HttpServer& server) : server(server) {
        if (events < 0 || wake < 0) {
            throw std::runtime_error(format("cannot wait for connections: %s", std::strerror(errno)));
        }
        watch(server.m_listener, EPOLLIN, EPOLL_CTL_ADD);
        watch(wake, EPOLLIN, EPOLL_CTL_ADD);
        for (size_t i = 0; i < kHandlerThreads; ++i) {
            std::thread([this] { answerJobs(); }).detach();
        }
    }

    void watch(int socket, uint32_t what, int operation = EPOLL_CTL_MOD) {
        epoll_event event{};
        event.events = what;
        event.data.fd = socket;
        ::epoll_ctl(events, operation, socket, &event);
    }

    [[noreturn]] void run() {
        epoll_event ready[kMostEvents];
        for (;;) {
            const int count = ::epoll_wait(events, ready, kMostEvents, static_cast<int>(kTick.count()));
            for (int i = 0; i < count; ++i) {
                const int socket = ready[i].data.fd;
                if (socket == server.m_listener) {
                    acceptAll();
                } else if (socket == wake) {
                    takeAnswered();
                } else if (const auto found = connections.find(socket); found != connections.end()) {
                    onEvent(found->second);
                }
            }
            endOverdue();
        }
    }

    void acceptAll() {
        while (connections.size() < kMostConnections) {
            const int socket = ::accept4(server.m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socket < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    pauseAccepting(Clock::now() + kAcceptPause);
                }
                return;
            }
            const int yes = 1;
            ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            connections.emplace(socket, std::make_shared<Connection>(socket, budget));
            watch(socket, EPOLLIN | EPOLLRDHUP, EPOLL_CTL_ADD);
        }
        pauseAccepting(Clock::time_point::max());
    }

    /// Until then, or until a connection ends.
    void pauseAccepting(Clock::time_point until) {
        if (isAccepting) {
            watch(server.m_listener, 0);
        }
        isAccepting = false;
        acceptAgain = until;
    }

    void resumeAccepting() {
        if (!isAccepting) {
            watch(server.m_listener, EPOLLIN);
            isAccepting = true;
        }
    }

    void onEvent(const std::shared_ptr<Connection>& connection) {
        if (connection->phase == Phase::Answering) {
            // Only a hang-up is watched for while a request is answered.
            connection->abandoned.request_stop();
            return;
        }
        if (connection->phase == Phase::Sending) {
            return sendMore(connection);
        }
        char buffer[kReadBytes];
        const ssize_t got = ::recv(connection->socket, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        if (got <= 0) {
            return end(connection);
        }
        if (connection->phase == Phase::Lingering) {
            connection->lingered += static_cast<size_t>(got);
            if (connection->lingered > kLingerBytes) {
                end(connection);
            }
            return;
        }
        connection->unread.append(buffer, static_cast<size_t>(got));
        readRequest(connection);
    }

    void readRequest(const std::shared_ptr<Connection>& connection) {
        RequestReader& reader = connection->reader;
        for (;;) {
            connection->unread.erase(0, reader.feed(connection->unread));
            if (!connection->hasBegun && reader.hasBegun()) {
                connection->hasBegun = true;
                connection->deadline = Clock::now() + kSlowestRequest;
            }
            switch (reader.state()) {
            case RequestReader::State::Head:
            case RequestReader::State::Body:
                return;
            case RequestReader::State::Failed: {
                Response refusal = Response::text(reader.reason(), reader.failure());
                if (reader.failure() == kUnavailable) {
                    refusal.headers["Retry-After"] = kRetryAfterSeconds;
                }
                return refuse(connection, std::move(refusal));
            }
            case RequestReader::State::HeadRead:
                // Without a body, the handlers' own answer is as quick, and the connection stays open.
                if (std::optional<Response> refusal = reader.hasBody() ? screen(reader.request()) : std::nullopt) {
                    return refuse(connection, std::move(*refusal));
                }
                {
                    const bool awaitsGoOn = reader.hasBody() && reader.expectsContinue();
                    reader.readBody(server.m_bodyLimit ? server.m_bodyLimit(reader.request()) : kLargestUploadBytes);
                    // A body that is announced as too large is refused before the client sends it.
                    if (awaitsGoOn && reader.state() == RequestReader::State::Body) {
                        constexpr std::string_view kGoOn = "HTTP/1.1 100 Continue\r\n\r\n";
                        ::send(connection->socket, kGoOn.data(), kGoOn.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                    }
                }
                break;
            case RequestReader::State::Complete:
                return dispatch(connection);
            }
        }
    }

    std::optional<Response> screen(const Request& head) const {
        if (!server.m_screen) {
            return std::nullopt;
        }
        Request request = head;
        request.origin = server.m_origin;
        return server.m_screen(request);
    }

    /// Answers at once and reads no more requests.
    void refuse(const std::shared_ptr<Connection>& connection, Response response) {
        const std::string answer = answerFor(std::move(response), connection->reader.request(), false);
        ::send(connection->socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(connection->socket, SHUT_WR);
        // No more of the request is kept, so what it took of the budget goes back now.
        connection->reader.next();
        connection->phase = Phase::Lingering;
        connection->lingered = connection->unread.size();
        connection->unread.clear();
        connection->deadline = Clock::now() + kLingerTimeout;
    }

    void dispatch(const std::shared_ptr<Connection>& connection) {
        connection->phase = Phase::Answering;
        connection->abandoned = std::stop_source();
        Job job{connection, connection->reader.takeRequest(), connection->reader.takeShare(),
                connection->reader.keepsAlive()};
        job.request.origin = server.m_origin;
        job.request.abandoned = connection->abandoned.get_token();
        watch(connection->socket, EPOLLRDHUP | EPOLLONESHOT);
        {
            const std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        queued.notify_one();
    }

    [[noreturn]] void answerJobs() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                queued.wait(lock, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Response response = answerOf(job.request);
            const bool keepsAlive = job.keepsAlive && !response.isCutShort;
            const std::string answer = answerFor(std::move(response), job.request, keepsAlive);
            // Freed, and its share given back, before its client can hear the answer and send the next request.
            job.request = {};
            job.share.giveBack();
            // Most answers fit in the socket at once; the loop sends the rest as the client takes it.
            const std::optional<size_t> sentBytes = sendWhatFits(job.connection->socket, answer);
            {
                const std::lock_guard lock(mutex);
                answered.push_back({std::move(job.connection), std::move(answer), sentBytes, keepsAlive});
            }
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
        }
    }

    Response answerOf(const Request& request) const {
        try {
            if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
                Response refusal = Response::text("no such method", kMethodNotAllowed);
                refusal.headers["Allow"] = "GET, HEAD, POST";
                return refusal;
            }
            return server.m_handler(request);
        } catch (const std::exception& error) {
            return Response::text(error.what(), kInternalError);
        }
    }

    void takeAnswered() {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
        std::deque<Answer> taken;
        {
            const std::lock_guard lock(mutex);
            taken.swap(answered);
        }
        for (Answer& answer : taken) {
            const std::shared_ptr<Connection>& connection = answer.connection;
            if (!answer.sentBytes) {
                end(connection);
            } else if (*answer.sentBytes < answer.bytes.size()) {
                connection->phase = Phase::Sending;
                connection->outgoing = std::move(answer.bytes);
                connection->sentBytes = *answer.sentBytes;
                connection->keepsAlive = answer.keepsAlive;
                connection->deadline = Clock::now() + kWriteTimeout;
                // Only room to write is watched for: a client may stop sending and still read.
                watch(connection->socket, EPOLLOUT);
            } else {
                sent(connection, answer.keepsAlive);
            }
        }
    }

    void sendMore(const std::shared_ptr<Connection>& connection) {
        const std::optional<size_t> sentBytes =
            sendWhatFits(connection->socket, std::string_view(connection->outgoing).substr(connection->sentBytes));
        if (!sentBytes) {
            return end(connection);
        }
        connection->sentBytes += *sentBytes;
        if (connection->sentBytes == connection->outgoing.size()) {
            std::string().swap(connection->outgoing);
            sent(connection, connection->keepsAlive);
        }
    }

    /// The whole answer is with the client: the connection ends or waits for the next request.
    void sent(const std::shared_ptr<Connection>& connection, bool keepsAlive) {
        if (!keepsAlive) {
            return end(connection);
        }
        connection->phase = Phase::Reading;
        connection->reader.next();
        connection->hasBegun = false;
        connection->deadline = Clock::now() + kIdleTimeout;
        watch(connection->socket, EPOLLIN | EPOLLRDHUP);
        // The client may have sent its next request already.
        if (!connection->unread.empty()) {
            readRequest(connection);
        }
    }

    void endOverdue() {
        const Clock::time_point now = Clock::now();
        if (!isAccepting && now >= acceptAgain) {
            resumeAccepting();
        }
        std::vector<std::shared_ptr<Connection>> overdue;
        for (const auto& entry : connections) {
            if (entry.second->phase != Phase::Answering && now >= entry.second->deadline) {
                overdue.push_back(entry.second);
            }
        }
        for (const auto& connection : overdue) {
            if (connection->phase == Phase::Reading && connection->hasBegun) {
                refuse(connection, Response::text("the request came too slowly", kRequestTimeout));
            } else {
                end(connection);
            }
        }
    }

    void end(const std::shared_ptr<Connection>& connection) {
        ::epoll_ctl(events, EPOLL_CTL_DEL, connection->socket, nullptr);
        ::close(connection->socket);
        connections.erase(connection->socket);
        if (!isAccepting && acceptAgain == Clock::time_point::max()) {
            resumeAccepting();
        }
    }
};

HttpServer::HttpServer(int port, Handler handler, Screen screen, BodyLimit bodyLimit, size_t bodyBudgetBytes)
    : m_handler(std::move(handler)), m_screen(std::move(screen)), m_bodyLimit(std::move(bodyLimit)),
      m_bodyBudgetBytes(bodyBudgetBytes) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, kLoopback, &address.sin_addr);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, SOMAXCONN) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = std::strerror(errno);
        if (m_listener >= 0) {
            ::close(m_listener);
        }
        throw std::runtime_error(format("cannot listen on port %d: %s", port, reason.c_str()));
    }
    m_origin = format("http://%s:%d", kLoopback, ntohs(address.sin_port));
}

HttpServer::~HttpServer() {
    ::close(m_listener);
}

void HttpServer::run() {
    // Lives as long as the process: its threads never end.
    (new Loop(*this))->run();
}

} // namespace Services
