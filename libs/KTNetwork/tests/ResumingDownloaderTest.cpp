#include "KTNetwork/ResumingDownloader.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/core/HttpServer.h"

#include <gmock/gmock.h>

#include <random>

namespace {

using namespace KTNetwork;
using Testing::HttpCall;
using Testing::ScriptedReply;

constexpr int kSize = 200000;
constexpr int kInterruption = 80000;

std::string archive(unsigned edition) {
    std::minstd_rand random(edition);
    std::string bytes(kSize, '\0');
    std::generate(bytes.begin(), bytes.end(), random);
    return bytes;
}

/// Answers as a file server that honours ranges.
ScriptedReply serve(const HttpCall& call, unsigned edition = 1) {
    ScriptedReply reply =
        ScriptedReply::ok(archive(edition)).withHeader("Content-MD5", "sum" + std::to_string(edition));
    if (const std::string range = call.header("range"); !range.empty()) {
        const std::size_t offset = std::stoul(range.substr(range.find('=') + 1));
        reply.status = 206;
        reply.body.erase(0, offset);
        reply.headers["Content-Range"] = "bytes " + std::to_string(offset) + "-199999/200000";
    }
    return reply;
}

class Download : public Testing::CoreFixture, ResumingDownloaderDelegate {
protected:
    Download() { writeFile("voice.zip", "old"); }

    void start() {
        outcome.clear();
        downloader = std::make_unique<ResumingDownloader>(server.url(), home() / "voice.zip");
        downloader->setDelegate(this);
        downloader->setAuth("ann", "open");
        downloader->start();
    }

    std::string download() {
        start();
        runUntil([&] { return !outcome.empty(); });
        return outcome;
    }

    void interruptMidway(unsigned edition = 1) {
        server.script({serve({}, edition), serve({}, edition).stallAfter(kInterruption)});
        stopAt = kInterruption;
        EXPECT_EQ(download(), "stopped");
        stopAt = -1;
    }

    void expectInstalled(unsigned edition) {
        EXPECT_TRUE(readFile("voice.zip") == archive(edition));
        EXPECT_FALSE(exists(home() / "voice.zip.part") || exists(home() / "voice.zip.meta"));
    }

    void end(const std::string& how) {
        downloader.reset();
        outcome += how;
    }
    void ResumingDownloaderProgress(ResumingDownloader*, int bytesFetched, int total) override {
        EXPECT_EQ(total, kSize);
        if (bytesFetched == stopAt) {
            end("stopped");
        }
    }
    void ResumingDownloaderComplete(ResumingDownloader*) override { end("complete"); }
    void ResumingDownloaderError(ResumingDownloader*, const std::string& errorText) override { end(errorText); }

    Testing::HttpServer server{[](const HttpCall& call) { return serve(call); }};
    std::unique_ptr<ResumingDownloader> downloader;
    std::string outcome;
    int stopAt = -1;
};

TEST_F(Download, ResumesWhereAnEarlierRunStopped) {
    interruptMidway();
    EXPECT_EQ(readFile("voice.zip"), "old");
    EXPECT_EQ(download(), "complete");
    EXPECT_EQ(server.calls().back().header("range"), "bytes=80000-");
    expectInstalled(1);
}

TEST_F(Download, AChangedFileLeavesNothingOfTheOldBytes) {
    interruptMidway(2);
    server.script({serve({}), serve({}).stallAfter(10)});
    stopAt = 10;
    EXPECT_EQ(download(), "stopped");
    EXPECT_EQ(readFile("voice.zip.part"), archive(1).substr(0, 10));
    EXPECT_EQ(download(), "complete");
    expectInstalled(1);
}

TEST_F(Download, GoesOnByItselfWhileCutTransfersMakeProgress) {
    server.setHandler([](const HttpCall& call) { return serve(call).cutAfter(30000); });
    EXPECT_EQ(download(), "complete");
    expectInstalled(1);
}

TEST_F(Download, GivesUpWhenEveryRestartBeginsAtZero) {
    server.setReply(ScriptedReply::ok(archive(1)).cutAfter(30000));
    EXPECT_EQ(download(), "Download makes no progress");
    EXPECT_EQ(readFile("voice.zip"), "old");
}

TEST_F(Download, AnswersAChallengeButOffersNoCredentialsUnasked) {
    server.setHandler([](const HttpCall& call) {
        return call.header("authorization") == "Basic YW5uOm9wZW4="
                   ? serve(call)
                   : ScriptedReply::withStatus(401, "who?").withHeader("WWW-Authenticate", "Basic realm=\"voices\"");
    });
    EXPECT_EQ(download(), "complete");
    EXPECT_EQ(server.calls().front().header("authorization"), "");
    expectInstalled(1);
}

TEST_F(Download, EveryFailureIsReportedAndLeavesTheOldFile) {
    ScriptedReply withoutLength = serve({});
    withoutLength.announcesLength = false;
    ScriptedReply longer = ScriptedReply::ok(archive(1) + "and more");
    longer.announcesLength = false;
    const std::pair<std::vector<ScriptedReply>, testing::Matcher<std::string>> cases[] = {
        {{ScriptedReply::withStatus(404)}, "Unexpected status 404"},
        {{ScriptedReply::hangUp()}, testing::HasSubstr("returned nothing")},
        {{withoutLength}, "No Content-Length on download"},
        {{serve({}), ScriptedReply::withStatus(503, "busy")}, "Unexpected status 503"},
        {{serve({}), serve({}).withHeader("Content-Range", "bytes 5000-199999/200000")}, "Error reading Range value"},
        {{serve({}), serve({}).cutAfter(100), serve({}), serve({})}, "Error reading Range value"},
        {{serve({}), longer}, "The download is longer than announced"},
    };
    for (const auto& [replies, error] : cases) {
        server.script(replies);
        EXPECT_THAT(download(), error);
        EXPECT_EQ(readFile("voice.zip"), "old");
    }
    EXPECT_FALSE(exists(home() / "voice.zip.part"));
}

TEST_F(Download, AFailedMoveKeepsTheBytesSoThatNoSecondTransferIsNeeded) {
    remove(home() / "voice.zip");
    writeFile("voice.zip/in the way", "");
    EXPECT_EQ(download(), "Failed to move downloaded file");
    remove_all(home() / "voice.zip");
    EXPECT_EQ(download(), "complete");
    EXPECT_EQ(server.calls().back().method, "HEAD");
    expectInstalled(1);
}

TEST_F(Download, CancellingBeforeTheFirstAnswerStartsNoTransfer) {
    start();
    downloader->cancel();
    settle();
    EXPECT_LE(server.callCount(), 1);
    EXPECT_EQ(outcome, "");
}

} // namespace
