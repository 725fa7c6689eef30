#include "KTNetwork/NetworkManager.h"
#include "KTCore/event/EventListener.h"
#include "KTCore/file/File.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNetwork/BodyDecoder.h"
#include "KTNetwork/MultipartWriter.h"
#include "KTPlatform/Http.h"
#include "KTPlatform/Reachability.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/core/HttpServer.h"

#include <gmock/gmock.h>
#include <zlib.h>

namespace {

using namespace KTCore;
using namespace KTNetwork;
using KTPlatform::Reachability::Link;
using testing::ElementsAre;
using Testing::HttpCall;
using Testing::ScriptedReply;

std::string gzipped(std::string plain) {
    z_stream deflater{};
    deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&deflater, plain.size()), '\0');
    deflater.next_in = reinterpret_cast<Bytef*>(plain.data());
    deflater.avail_in = plain.size();
    deflater.next_out = reinterpret_cast<Bytef*>(packed.data());
    deflater.avail_out = packed.size();
    deflate(&deflater, Z_FINISH);
    packed.resize(deflater.total_out);
    deflateEnd(&deflater);
    return packed;
}

std::string longText() {
    std::string text;
    for (int number = 0; text.size() < 100000; ++number) {
        text += std::to_string(number);
    }
    return text;
}

class Network : public Testing::CoreFixture {
protected:
    Network() { NetworkManager::initialize(); }
    ~Network() override { NetworkManager::shutdown(); }

    ObjectRef<HTTPRequest> makeRequest() {
        auto made = adoptRef(HTTPRequest::alloc());
        made->setURL(server.url());
        made->setMethod("GET");
        made->setResponseStream(makeRef<MemoryStream>());
        return made;
    }

    void queue(HTTPRequest* queued) { NetworkManager::sendRequest(queued, {this, &Network::onResult}); }
    void onResult(int result, HTTPRequest*) { results.push_back(result); }

    int send() {
        results.clear();
        queue(request);
        runUntil([&] { return !results.empty(); });
        return results.at(0);
    }

    std::string body() { return request->getResponseStream()->readToEnd(); }

    Testing::HttpServer server;
    ObjectRef<HTTPRequest> request = makeRequest();
    std::vector<int> results;
};

TEST_F(Network, SendsWhatTheRequestHolds) {
    server.setReply(ScriptedReply::ok("answer"));
    const std::string content = longText();
    request->setURL(server.url("/find?q=café"));
    request->setMethod("POST");
    request->setContent(content.data(), content.size());
    request->setRequestHeader("X-Token", "old");
    request->setRequestHeader("X-Token", "new");
    request->setRequestHeader("accept-encoding", "br");

    EXPECT_EQ(send(), ERROR_NONE);
    EXPECT_EQ(body(), "answer");
    const HttpCall call = server.calls().at(0);
    EXPECT_EQ(call.method + " " + call.target, "POST /find?q=caf%C3%A9");
    EXPECT_EQ(call.body, content);
    EXPECT_EQ(call.header("content-type"), "application/octet-stream");
    EXPECT_EQ(call.header("x-token"), "new");
    EXPECT_EQ(call.header("accept-encoding"), "gzip");
}

TEST_F(Network, AnyStatusIsAnAnswerAndRedirectsAreNotFollowed) {
    request->setRetryCount(2);
    for (const int status : {302, 404, 500}) {
        server.setReply(ScriptedReply::withStatus(status).withHeader("Location", "/elsewhere"));
        EXPECT_EQ(send(), ERROR_NONE);
        EXPECT_EQ(request->getStatusCode(), status);
    }
    EXPECT_EQ(server.callCount(), 3);
}

TEST_F(Network, RefusesWhatIsNoHttpRequest) {
    request->setRequestHeader("X-Name", "a\r\nInjected: yes");
    EXPECT_EQ(send(), ERROR_FAILED);
    request = makeRequest();
    for (const std::string& url : {"file://" + writeFile("secret", "x").string(), std::string(), server.url("/a b")}) {
        request->setURL(url);
        EXPECT_EQ(send(), ERROR_FAILED) << url;
    }
    EXPECT_EQ(NetworkManager::sendRequest(request, {}), ERROR_FAILED);
    EXPECT_EQ(server.callCount(), 0);
}

TEST_F(Network, RecognisesGzipByTheBodyAlone) {
    const std::pair<ScriptedReply, std::string> cases[] = {
        {ScriptedReply::ok(gzipped(longText())), longText()},
        {ScriptedReply::ok(gzipped(gzipped("twice"))).withHeader("Content-Encoding", "gzip"), gzipped("twice")},
        {ScriptedReply::ok("plain").withHeader("Content-Encoding", "gzip"), "plain"},
        {ScriptedReply::ok("\x1F\x8B"), "\x1F\x8B"},
    };
    for (const auto& [reply, expected] : cases) {
        server.setReply(reply);
        EXPECT_EQ(send(), ERROR_NONE);
        EXPECT_EQ(body(), expected);
    }
}

TEST(BodyDecoder, InflatesDataThatArrivesByteByByte) {
    MemoryStream target;
    BodyDecoder decoder(&target);
    for (const char byte : gzipped(longText())) {
        ASSERT_TRUE(decoder.append({&byte, 1}));
    }
    EXPECT_TRUE(decoder.finish());
    EXPECT_EQ(target.view(), longText());
}

TEST_F(Network, AnIncompleteBodyIsAFailure) {
    const std::string packed = gzipped(longText());
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    for (const ScriptedReply& reply : {ScriptedReply::hangUp(), ScriptedReply::ok(longText()).cutAfter(500),
                                       ScriptedReply::ok(packed.substr(0, 500)), ScriptedReply::ok(damaged)}) {
        server.setReply(reply);
        EXPECT_EQ(send(), ERROR_HTTP_FAILURE);
    }
    server.setReply(ScriptedReply::ok("more than fits"));
    request->setResponseStream(makeRef<MemoryStream>(4, 0));
    EXPECT_EQ(send(), ERROR_HTTP_FAILURE);
}

TEST_F(Network, AnAnswerThatWouldFillTheMemoryIsRefusedButAFileTakesIt) {
    // Eighty kilobytes that inflate to eighty megabytes.
    const std::string zeros(80 * 1024 * 1024, '\0');
    server.setReply(ScriptedReply::ok(gzipped(zeros)));
    EXPECT_EQ(send(), ERROR_HTTP_FAILURE);
    EXPECT_LE(request->getResponseStream()->getSize(), 64 * 1024 * 1024);

    const auto file = makeRef<File>();
    ASSERT_EQ(file->openWrite(File::Root::None, (home() / "download").c_str()), ERROR_NONE);
    request->setResponseStream(file);
    EXPECT_EQ(send(), ERROR_NONE);
    EXPECT_EQ(file->getSize(), std::ssize(zeros));
}

TEST_F(Network, ARetryLeavesNothingOfTheFailedAttempt) {
    server.script({ScriptedReply::ok(longText()).cutAfter(500), ScriptedReply::ok("short")});
    request->setRetryCount(1);
    EXPECT_EQ(send(), ERROR_NONE);
    EXPECT_EQ(body(), "short");
}

TEST_F(Network, AStallTimesOutAfterEveryAllowedAttempt) {
    server.setReply(ScriptedReply::silence());
    request->setRetryCount(2);
    queue(request);
    advance(1);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        waitUntil([&] { return server.callCount() == attempt; });
        advance(HTTPRequest::kDefaultTimeoutMs);
    }
    settle();
    EXPECT_THAT(results, ElementsAre(ERROR_TIMEOUT));
    EXPECT_EQ(server.callCount(), 3);
}

TEST_F(Network, ATrickleTimesOutButASlowSteadyDownloadEnds) {
    constexpr int kSecondMs = 1000;
    constexpr int kLongestWaitMs = 5 * HTTPRequest::kDefaultTimeoutMs;
    const std::string steadyBody = longText() + longText() + longText() + longText() + longText() + longText();
    const std::pair<ScriptedReply, int> cases[] = {
        {ScriptedReply::ok(longText()).paced(1), ERROR_TIMEOUT},
        {ScriptedReply::ok(steadyBody).paced(4096), ERROR_NONE},
    };
    for (const auto& [reply, expected] : cases) {
        server.setReply(reply);
        results.clear();
        const std::size_t bodyStart = server.bodyBytesSent();
        const std::size_t bodyEnd = bodyStart + reply.body.size();
        queue(request);
        advance(1);
        int waitedMs = 0;
        for (std::size_t due = bodyStart; results.empty() && waitedMs < kLongestWaitMs; waitedMs += kSecondMs) {
            // Each second's bytes are on their way before the clock moves on.
            due = std::min(due + reply.bytesPerSecond, bodyEnd);
            waitUntil([&] { return !results.empty() || server.bodyBytesSent() >= due; });
            advance(kSecondMs);
        }
        ASSERT_THAT(results, ElementsAre(expected));
        EXPECT_LE(waitedMs, 3 * HTTPRequest::kDefaultTimeoutMs);
        if (expected == ERROR_NONE) {
            EXPECT_EQ(body(), steadyBody);
            EXPECT_GT(waitedMs, 2 * HTTPRequest::kDefaultTimeoutMs);
        }
    }
}

TEST_F(Network, CredentialsGoWithTheFirstSendAndAreTriedFourTimes) {
    server.setHandler([](const HttpCall& call) {
        return call.header("authorization") == "Basic YW5uOm9wZW4="
                   ? ScriptedReply::ok("in")
                   : ScriptedReply::withStatus(401, "refused").withHeader("WWW-Authenticate", "Basic realm=\"test\"");
    });
    EXPECT_EQ(send(), ERROR_HTTP_AUTH);
    EXPECT_EQ(server.callCount(), 1);
    request->setUsername("ann");
    request->setPassword("wrong");
    EXPECT_EQ(send(), ERROR_HTTP_AUTH);
    EXPECT_EQ(server.callCount(), 1 + 4);
    request->setPassword("open");
    EXPECT_EQ(send(), ERROR_NONE);
    EXPECT_EQ(server.callCount(), 1 + 4 + 1);
}

TEST_F(Network, AnswersADigestChallenge) {
    server.setHandler([](const HttpCall& call) {
        return call.header("authorization").starts_with("Digest username=\"ann\"")
                   ? ScriptedReply::ok("in")
                   : ScriptedReply::withStatus(401, "refused")
                         .withHeader("WWW-Authenticate", R"(Digest realm="r", nonce="n")");
    });
    request->setUsername("ann");
    EXPECT_EQ(send(), ERROR_NONE);
    EXPECT_EQ(body(), "in");
}

TEST_F(Network, CancellingEndsQueuedSendsAtOnceAndRunningOnesSoon) {
    server.setReply(ScriptedReply::ok(longText()).stallAfter(10));
    for (int count = 0; count < 6; ++count) {
        queue(makeRequest());
    }
    runUntil([&] { return server.callCount() == 4; });
    NetworkManager::cancel(&server, true);
    EXPECT_TRUE(results.empty());
    NetworkManager::cancel(this, false);
    EXPECT_EQ(results.size(), 2);
    settle();
    EXPECT_EQ(results, std::vector(6, ERROR_CANCELLED));
    EXPECT_EQ(server.callCount(), 4);
}

TEST_F(Network, LosingTheNetworkIsAnnouncedOnceAndEndsEverySend) {
    std::vector<long> announced;
    EventListener events;
    events.on(EVENT_REACHABILITY_CHANGED, [&](long value, long) { announced.push_back(value); });
    server.setReply(ScriptedReply::silence());
    queue(request);
    runUntil([&] { return server.callCount() == 1; });

    for (const Link link : {Link::Cellular, Link::Cellular, Link::None}) {
        KTPlatform::Reachability::setOverride(link);
    }
    settle();
    EXPECT_THAT(announced, ElementsAre(ReachableViaCellular, NotReachable));
    EXPECT_THAT(results, ElementsAre(ERROR_NO_NETWORK));
    EXPECT_EQ(send(), ERROR_NO_NETWORK);
    EXPECT_EQ(server.callCount(), 1);
}

TEST_F(Network, LocalServicesAreReachableOnAnyMachine) {
    for (const char* url : {"http://127.0.0.2:80/x", "https://LOCALHOST", "http://[::1]:8080/"}) {
        EXPECT_TRUE(KTPlatform::Http::isLoopbackUrl(url)) << url;
    }
    EXPECT_FALSE(KTPlatform::Http::isLoopbackUrl("http://127.0.0.1.example.com/"));
    KTPlatform::Reachability::setServicesAreLocal(true);
    KTPlatform::Reachability::setOverride(std::nullopt);
    EXPECT_TRUE(NetworkManager::isConnected());
}

TEST(MultipartWriter, EndsEveryPartAndTheBody) {
    MemoryStream file("log");
    file.seekBegin(3);
    MemoryStream form;
    MultipartWriter writer;
    writer.open(&form);
    writer.startPart("text/plain");
    writer.addPartHeader("Content-Disposition", "form-data");
    writer.appendPartBodyContent("a ");
    writer.appendPartBodyContent(&file);
    writer.startPart("text/empty");
    EXPECT_TRUE(writer.close());
    writer.close();

    const std::string line = std::string("\r\n--") + writer.boundary();
    EXPECT_EQ(form.view(), line + "\r\nContent-Type: text/plain\r\nContent-Disposition: form-data\r\n\r\na log" + line +
                               "\r\nContent-Type: text/empty\r\n\r\n" + line + "--\r\n");
    EXPECT_EQ(file.getPosition(), 3);
    EXPECT_STRNE(writer.boundary(), MultipartWriter().boundary());
}

} // namespace
