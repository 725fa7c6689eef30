#include "server/base/Digests.h"
#include "server/base/Text.h"
#include "server/http/HttpServer.h"
#include "server/http/RequestReader.h"
#include "server/tests/Client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace Services;
using namespace Testing;
using namespace testing;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

/// A client that writes the bytes of its request itself, as slowly or as badly as it likes.
class RawClient {
public:
    /// A receive buffer of so many bytes, when given, holds back an answer that the client does not read.
    explicit RawClient(int port, int receiveBufferBytes = 0)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (receiveBufferBytes > 0) {
            ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        EXPECT_EQ(::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~RawClient() { ::close(m_socket); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    /// False once the server has closed the connection.
    bool send(std::string_view bytes) const {
        return ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    /// What the server sends until it has sent a whole head and the body that it announces, closes, or the time is up.
    std::string answer(std::chrono::milliseconds patience = 3s) {
        const Clock::time_point end = Clock::now() + patience;
        while (!isWhole()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd waiting{m_socket, POLLIN, 0};
            if (::poll(&waiting, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0) {
                break;
            }
            char buffer[4096];
            const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (got <= 0) {
                m_isClosed = true;
                break;
            }
            m_received.append(buffer, static_cast<size_t>(got));
        }
        return std::exchange(m_received, {});
    }

    bool isClosed() const { return m_isClosed; }

private:
    bool isWhole() const {
        const size_t headEnd = m_received.find("\r\n\r\n");
        if (headEnd == m_received.npos) {
            return false;
        }
        const size_t length = m_received.find("Content-Length: ");
        const size_t bodyBytes = length < headEnd ? std::stoul(m_received.substr(length + 16)) : 0;
        return m_received.size() >= headEnd + 4 + bodyBytes;
    }

    int m_socket;
    std::string m_received;
    bool m_isClosed = false;
};

std::string statusLine(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

int portOf(const Services::HttpServer& server) {
    return std::stoi(server.origin().substr(server.origin().rfind(':') + 1));
}

class Http : public ServerTest {
protected:
    std::string chunkedPost(const std::string& target, const std::string& extraHeaders = "") const {
        return "POST " + target + " HTTP/1.1\r\nHost: x\r\n" + extraHeaders +
               "Content-Type: multipart/form-data; boundary=b\r\nTransfer-Encoding: chunked\r\n\r\n";
    }
};

TEST_F(Http, RefusesARequestBeforeReadingABodyThatItWouldNotUse) {
    const std::string login = "Authorization: Basic " + base64("admin:bluestoke7316") + "\r\n";
    const std::string start = "1000\r\n--b\r\nContent-Disposition: form-data; name=\"./*\"\r\n\r\n";
    const std::map<std::string, std::string> cases = {
        {chunkedPost("/nothing") + start, "HTTP/1.1 404 Not Found"},
        {chunkedPost("/log-reports/device") + start, "HTTP/1.1 401 Unauthorized"},
        {chunkedPost("/log-reports/device", login) + "5000000\r\n", "HTTP/1.1 413 Content Too Large"},
        {"POST /dds HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n", "HTTP/1.1 413 Content Too Large"},
        // A service that takes no files takes far less than an upload.
        {"POST /dds HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n", "HTTP/1.1 413 Content Too Large"},
        {"POST /bing/search HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n200000\r\n",
         "HTTP/1.1 413 Content Too Large"},
        // Nor is the client asked to go on with a body that will be refused.
        {"POST /dds HTTP/1.1\r\nContent-Length: 2000000\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 413 Content Too Large"},
        {"POST /dds HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 Not Implemented"},
        {"POST /dds HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        // Read by its length, the body would hide a second request that its chunks leave outside it.
        {"POST /dds HTTP/1.1\r\nContent-Length: 40\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
         "GET /support HTTP/1.1\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"GET /support HTTP/1.1\r\n" + std::string(70000, 'x'), "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const auto& [request, status] : cases) {
        RawClient client(server.port());
        client.send(request);
        const std::string answer = client.answer();
        EXPECT_EQ(statusLine(answer), status) << request.substr(0, 100);
        EXPECT_THAT(answer, HasSubstr("Connection: close"));
    }

    // With its login and within bounds, a chunked form is read whole, though larger than other services take.
    RawClient client(server.port());
    const std::string part = "--b\r\nContent-Disposition: form-data; name=\"./*\"\r\n\r\n" +
                             std::string(kLargestRequestBytes + 1, 'L') + "\r\n--b--\r\n";
    client.send(chunkedPost("/log-reports/device", login) + format("%zx\r\n", part.size()) + part + "\r\n0\r\n\r\n");
    EXPECT_EQ(statusLine(client.answer()), "HTTP/1.1 200 OK");
    EXPECT_EQ(server.get("/support").status, 200);
}

TEST_F(Http, DropsClientsThatAreSlowToSendAndAnswersOthersMeanwhile) {
    constexpr int kSlowClients = 40;
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        slow.back()->send("GET /support HTTP/1.1\r\n");
    }
    std::vector<std::string> answers(kSlowClients);
    const Clock::time_point start = Clock::now();
    const auto isEveryoneDropped = [&] {
        return std::none_of(answers.begin(), answers.end(), [](const std::string& answer) { return answer.empty(); });
    };
    while (!isEveryoneDropped() && Clock::now() - start < 20s) {
        for (int i = 0; i < kSlowClients; ++i) {
            if (answers[i].empty()) {
                slow[i]->send("X-Slow: 1\r\n");
                answers[i] = slow[i]->answer(1ms);
            }
        }
        const Clock::time_point asked = Clock::now();
        EXPECT_EQ(server.get("/support").status, 200);
        EXPECT_LT(Clock::now() - asked, 1s);
        std::this_thread::sleep_for(1s);
    }
    EXPECT_LT(Clock::now() - start, 15s);
    for (const std::string& answer : answers) {
        EXPECT_THAT(answer, StartsWith("HTTP/1.1 408 Request Timeout"));
    }
}

TEST_F(Http, AnswersARangeOnlyWhenItCanBeServed) {
    const std::string whole = server.get("/categories.xml").body;
    const size_t size = whole.size();
    const std::map<std::string, std::pair<int, std::string>> cases = {
        {"bytes=0-", {206, whole}},
        {"bytes=10-19", {206, whole.substr(10, 10)}},
        {"bytes=-10", {206, whole.substr(size - 10)}},
        {format("bytes=-%zu", size + 5), {206, whole}},
        {format("bytes=10-%zu", size + 5), {206, whole.substr(10)}},
        {"bytes=10-99999999999999999999999", {206, whole.substr(10)}},
        {"bytes=-99999999999999999999999", {206, whole}},
        {"bytes=99999999999999999999999-", {416, ""}},
        {"bytes=-0", {416, ""}},
        {format("bytes=%zu-", size), {416, ""}},
        {"bytes=20-10", {416, ""}},
        {"bytes=0-1,5-6", {416, ""}},
        {"lines=1-2", {416, ""}},
    };
    for (const auto& [range, expected] : cases) {
        const HttpReply reply = server.get("/categories.xml", {{"Range", range}});
        EXPECT_EQ(reply.status, expected.first) << range;
        EXPECT_TRUE(reply.body == expected.second) << range;
        if (reply.status == 416) {
            EXPECT_EQ(reply.headers.at("content-range"), format("bytes */%zu", size)) << range;
        }
    }
}

TEST_F(Http, KeepsAConnectionForTheNextRequestAndReadsRequestsSentTogether) {
    RawClient client(server.port());
    client.send("GET /support HTTP/1.1\r\n\r\nHEAD /support HTTP/1.1\r\n\r\n");
    std::string answers = client.answer();
    client.send("GET /nothing HTTP/1.1\r\nConnection: close\r\n\r\n");
    while (!client.isClosed()) {
        answers += client.answer();
    }
    const size_t head = answers.find("HTTP/1.1 200 OK", 1);
    const size_t refusal = answers.find("HTTP/1.1 404 Not Found");
    EXPECT_THAT(answers, StartsWith("HTTP/1.1 200 OK"));
    ASSERT_NE(head, answers.npos);
    EXPECT_THAT(answers.substr(0, head), HasSubstr("</html>"));
    ASSERT_NE(refusal, answers.npos);
    EXPECT_THAT(answers.substr(head, refusal - head), Not(HasSubstr("</html>")));
}

TEST(HttpServer, TellsTheHandlerWhenItsClientHasGone) {
    auto stopped = std::make_shared<std::promise<bool>>();
    // Its thread answers until the process ends, so the server is never deleted.
    auto* const server = new Services::HttpServer(0, [stopped](const Request& request) {
        const Clock::time_point end = Clock::now() + 10s;
        while (!request.abandoned.stop_requested() && Clock::now() < end) {
            std::this_thread::sleep_for(10ms);
        }
        stopped->set_value(request.abandoned.stop_requested());
        return Response::text("too late");
    });
    std::thread([server] { server->run(); }).detach();
    const int port = portOf(*server);
    {
        RawClient client(port);
        client.send("GET /tile HTTP/1.1\r\n\r\n");
        std::this_thread::sleep_for(100ms);
    }
    std::future<bool> result = stopped->get_future();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(result.get());
}

/// A server of its own, with a small budget for bodies, whose handler may be held until the test lets it answer.
class BudgetedServer {
public:
    static constexpr size_t kBudgetBytes = 1000;

    explicit BudgetedServer(size_t budgetBytes = kBudgetBytes)
        : m_server(new Services::HttpServer(
              0,
              [gate = m_gate](const Request& request) {
                  std::unique_lock lock(gate->mutex);
                  gate->opened.wait(lock, [&] { return !gate->isHeld || request.path != "/held"; });
                  return Response::text(std::to_string(request.body.size()));
              },
              {}, {}, budgetBytes)) {
        // Its thread answers until the process ends, so the server is never deleted.
        std::thread([server = m_server] { server->run(); }).detach();
    }

    int port() const { return portOf(*m_server); }
    void hold() { m_gate->isHeld = true; }
    void release() {
        {
            const std::lock_guard lock(m_gate->mutex);
            m_gate->isHeld = false;
        }
        m_gate->opened.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool isHeld = false;
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    Services::HttpServer* m_server;
};

std::string post(const std::string& path, size_t bodyBytes) {
    return format("POST %s HTTP/1.1\r\nContent-Length: %zu\r\n\r\n", path.c_str(), bodyBytes);
}

TEST(HttpServer, HoldsNoMoreBodiesAtOnceThanItsBudgetAndTakesThemAgainOnceTheyEnd) {
    BudgetedServer server;
    const auto answerOf = [&server](const std::string& request) {
        RawClient client(server.port());
        client.send(request);
        return statusLine(client.answer());
    };
    const std::string busy = "HTTP/1.1 503 Service Unavailable";

    // A body that is being read holds its share until it ends; one that would pass the budget is refused as its bytes
    // come, and its client is told when to try again.
    {
        RawClient reading(server.port());
        reading.send(post("/", 600) + std::string(100, 'x'));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(answerOf(post("/", 600) + "x"), busy);
        RawClient told(server.port());
        told.send(post("/", 500) + "x");
        const std::string answer = told.answer();
        EXPECT_EQ(statusLine(answer), busy);
        EXPECT_THAT(answer, HasSubstr("Retry-After: "));
        // Chunked, a body is refused at the chunk that would pass it.
        EXPECT_EQ(answerOf("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n100\r\n" + std::string(256, 'c') +
                           "\r\n100\r\n"),
                  busy);
        EXPECT_EQ(answerOf(post("/", 300) + std::string(300, 'y')), "HTTP/1.1 200 OK");
        reading.send(std::string(500, 'x'));
        EXPECT_EQ(statusLine(reading.answer()), "HTTP/1.1 200 OK");
    }
    // A body that the whole budget could never hold is too large, not worth trying again.
    EXPECT_EQ(answerOf(post("/", BudgetedServer::kBudgetBytes + 1)), "HTTP/1.1 413 Content Too Large");

    // Until its answer is sent, a request holds its body's share.
    server.hold();
    RawClient answering(server.port());
    answering.send(post("/held", 900) + std::string(900, 'h'));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(answerOf(post("/", 200) + std::string(200, 'z')), busy);
    server.release();
    EXPECT_EQ(statusLine(answering.answer()), "HTTP/1.1 200 OK");

    // Once a client hears its answer, the share is back: a request from another connection, sent at once, may take
    // nearly all of the budget. Both connections stay open, so only the answer can have given the share back.
    {
        constexpr int kRounds = 200;
        RawClient clients[] = {RawClient(server.port()), RawClient(server.port())};
        int refused = 0;
        for (int round = 0; round < kRounds; ++round) {
            RawClient& client = clients[round % 2];
            client.send(post("/", 900) + std::string(900, 'r'));
            refused += statusLine(client.answer()) != "HTTP/1.1 200 OK";
        }
        EXPECT_EQ(refused, 0);
    }

    // However a request ends, answered, refused, broken off or hung up, its share comes back, even while its client
    // keeps the connection open for another request or to hear the refusal.
    const struct {
        std::string request;
        bool hangsUp;
    } endings[] = {
        {post("/", 900) + std::string(900, 'a'), false},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n300\r\n" + std::string(768, 'b') + "\r\nzz\r\n", false},
        {post("/", 900) + std::string(400, 'c'), true},
    };
    for (const auto& ending : endings) {
        auto client = std::make_unique<RawClient>(server.port());
        client->send(ending.request);
        client->answer(300ms);
        if (ending.hangsUp) {
            client.reset();
        }
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(answerOf(post("/", 900) + std::string(900, 'd')), "HTTP/1.1 200 OK") << ending.request.substr(0, 60);
    }
}

TEST(HttpServer, CountsWhatABodyHasSentAndNotWhatItAnnounces) {
    constexpr size_t kBudgetBytes = 1 << 20;
    constexpr int kLiars = 20;
    BudgetedServer server(kBudgetBytes);
    // Each announces a body that would take the budget, and sends one byte of it.
    const std::string liars[] = {
        post("/", kBudgetBytes) + "<",
        format("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n%zx\r\n<", kBudgetBytes),
        format("POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: %zu\r\n\r\n-",
               kBudgetBytes / 2),
    };
    for (const std::string& liar : liars) {
        std::vector<std::unique_ptr<RawClient>> lying;
        for (int i = 0; i < kLiars; ++i) {
            lying.push_back(std::make_unique<RawClient>(server.port()));
            lying.back()->send(liar);
        }
        std::this_thread::sleep_for(100ms);
        RawClient honest(server.port());
        honest.send(post("/", kBudgetBytes / 2) + std::string(kBudgetBytes / 2, 'h'));
        EXPECT_EQ(statusLine(honest.answer()), "HTTP/1.1 200 OK") << liar.substr(0, 60);
    }
}

TEST(HttpServer, AnswersOthersWhileClientsLeaveTheirLargeAnswersUnread) {
    constexpr size_t kLargeBytes = 6 << 20;
    // More than there are threads to answer, each with a buffer far smaller than its answer.
    constexpr int kStalledClients = 40;
    constexpr int kSmallBufferBytes = 4096;
    auto asked = std::make_shared<std::atomic<int>>(0);
    // Its thread answers until the process ends, so the server is never deleted.
    auto* const server = new Services::HttpServer(0, [asked](const Request& request) {
        if (request.path != "/large") {
            return Response::text("small");
        }
        ++*asked;
        return Response::text(std::string(kLargeBytes, 'a'));
    });
    std::thread([server] { server->run(); }).detach();
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < kStalledClients; ++i) {
        stalled.push_back(std::make_unique<RawClient>(portOf(*server), kSmallBufferBytes));
        stalled.back()->send("GET /large HTTP/1.1\r\n\r\n");
    }
    const Clock::time_point start = Clock::now();
    while (*asked < kStalledClients && Clock::now() - start < 10s) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(*asked, kStalledClients);

    RawClient other(portOf(*server));
    other.send("GET /small HTTP/1.1\r\n\r\n");
    EXPECT_EQ(statusLine(other.answer()), "HTTP/1.1 200 OK");
    // A client that reads at last still has its whole answer.
    const std::string late = stalled.front()->answer(20s);
    ASSERT_EQ(statusLine(late), "HTTP/1.1 200 OK");
    EXPECT_EQ(late.size() - (late.find("\r\n\r\n") + 4), kLargeBytes);
}

TEST(Endpoints, HandARequestToItsHandlerWithoutCopyingItsBody) {
    Endpoints endpoints;
    Request upload;
    upload.method = "POST";
    upload.path = "/log-reports/device";
    upload.body = std::string(1000, 'L');
    endpoints.post(
        "/log-reports/",
        [&upload](const Request& given) {
            return Response::text(given.rest + (given.body.data() == upload.body.data() ? ", the same" : ", a copy"));
        },
        std::nullopt, kLargestUploadBytes);
    EXPECT_EQ(endpoints.answer(upload).body, "device, the same");
}

TEST(RequestReader, AFormHoldsTheBudgetForItsFieldsAsWellAsItsBody) {
    const auto form = [](size_t logBytes) {
        const std::string body = "--b\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nLost\r\n"
                                 "--b\r\nContent-Disposition: form-data; name=\"./*\"\r\n\r\n" +
                                 std::string(logBytes, 'L') + "\r\n--b--\r\n";
        return std::pair(format("POST /log-reports/ HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                "Content-Length: %zu\r\n\r\n",
                                body.size()),
                         body);
    };
    BodyBudget budget(1000);
    const auto begin = [&budget](const std::pair<std::string, std::string>& request) {
        auto reader = std::make_unique<RequestReader>(1000, &budget);
        reader->feed(request.first);
        reader->readBody(1000);
        return reader;
    };
    const auto read = [&begin](const std::pair<std::string, std::string>& request) {
        auto reader = begin(request);
        reader->feed(request.second);
        return reader;
    };

    // A form that the budget could hold once but never twice is too large, and is refused before it is sent.
    const std::unique_ptr<RequestReader> large = begin(form(450));
    EXPECT_EQ(large->failure(), kPayloadTooLarge);
    EXPECT_EQ(budget.left(), 1000U);

    // The fields are copied out of the body, which is then given up for their joined lines: twice the body in all.
    const auto small = form(200);
    const std::unique_ptr<RequestReader> reader = read(small);
    ASSERT_EQ(reader->state(), RequestReader::State::Complete);
    EXPECT_EQ(budget.left(), 1000 - 2 * small.second.size());
    EXPECT_EQ(reader->request().parts["./*"], std::string(200, 'L'));
    EXPECT_EQ(reader->request().body, "message=Lost\n./*=" + std::string(200, 'L') + '\n');

    // While it is held, another form that the budget could hold once but not twice must wait.
    const std::unique_ptr<RequestReader> waiting = read(form(300));
    EXPECT_EQ(waiting->state(), RequestReader::State::Failed);
    EXPECT_EQ(waiting->failure(), kUnavailable);
    EXPECT_EQ(budget.left(), 1000 - 2 * small.second.size());
}

} // namespace
