#include "KTNetwork/wikiImageManager.h"
#include "KTCore/file/Path.h"
#include "KTNetwork/HTTPRequest.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/core/HttpServer.h"

#include <gmock/gmock.h>

namespace {

using namespace KTCore;
using namespace KTNetwork;
using testing::ElementsAre;
using Testing::ScriptedReply;

constexpr int kNoPicture = 0;

struct View : wikiImageManagerDelegate {
    void wikiImageManagerImage(Image* image, const std::string&) override {
        widths.push_back(image ? image->getWidth() : kNoPicture);
        if (const auto action = std::exchange(onNextAnswer, nullptr)) {
            action();
        }
    }
    std::vector<int> widths;
    std::function<void()> onNextAnswer;
};

class ArticleImages : public Testing::CoreFixture {
protected:
    ~ArticleImages() override { images.shutdown(); }

    ScriptedReply picture(int width) {
        adoptRef(Image::create(ColorRed, width, 1, Image::Format::R8G8B8A8))->save({StorageRoot::Home, "picture.png"});
        return ScriptedReply::ok(readFile("picture.png"));
    }

    void request(View& view, const char* target = "/a-1.png") { images.requestImageForURL(server.url(target), &view); }

    wikiImageManager& images = wikiImageManager::sharedInstance();
    Testing::HttpServer server;
    View first;
    View second;
};

TEST_F(ArticleImages, OneDownloadServesEveryViewThatStillWaits) {
    server.script({picture(3), picture(5)});
    View scrolledAway;
    auto closed = std::make_unique<View>();
    first.onNextAnswer = [&] { closed.reset(); };
    for (View* view : {&first, &first, &scrolledAway, closed.get(), &second}) {
        request(*view);
    }
    images.cancelRequestForURL(server.url("/a-1.png"), &scrolledAway);
    settle();
    EXPECT_THAT(first.widths, ElementsAre(3));
    EXPECT_TRUE(scrolledAway.widths.empty());

    request(second);
    EXPECT_THAT(second.widths, ElementsAre(3, 3));
    request(second, "/a1.png");
    settle();
    EXPECT_THAT(second.widths, ElementsAre(3, 3, 5));
}

TEST_F(ArticleImages, AFailedDownloadIsTriedAgainOnTheNextRequest) {
    server.script({ScriptedReply::ok("no picture"), picture(3)});
    first.onNextAnswer = [&] { request(first); };
    request(first);
    settle();
    EXPECT_THAT(first.widths, ElementsAre(kNoPicture, 3));
}

TEST_F(ArticleImages, AMemoryWarningAnswersTheWaitingAndEmptiesTheCache) {
    server.script({picture(3), ScriptedReply::silence(), picture(5)});
    request(first);
    settle();
    request(second, "/slow.png");
    waitUntil([&] { return server.callCount() == 2; });
    images.didReceiveMemoryWarning();
    EXPECT_THAT(second.widths, ElementsAre(kNoPicture));
    request(first);
    settle();
    EXPECT_THAT(first.widths, ElementsAre(3, 5));
}

TEST_F(ArticleImages, APictureThatWouldFillTheMemoryIsGivenUpAtOnce) {
    constexpr size_t kTooLarge = HTTPRequest::kLargestAnswerInMemory + 1024 * 1024;
    // Then it falls silent, as a server that would send for ever.
    server.setReply(ScriptedReply::ok(std::string(kTooLarge + 1, 'x')).stallAfter(kTooLarge));
    request(first);
    EXPECT_TRUE(waitUntil([&] { return !first.widths.empty(); }));
    EXPECT_THAT(first.widths, ElementsAre(kNoPicture));
}

} // namespace
