#include "KTCore/Errors.h"
#include "KTUI/tests/unit/ToolkitFixture.h"
#include "tests/support/core/HttpServer.h"

namespace {

using namespace KTUI;
using testing::ElementsAre;
using Testing::HttpCall;
using Testing::ScriptedReply;

constexpr Color kRed = Color::rgb(0xFF0000);

class Web : public Testing::ToolkitFixture {
protected:
    Web() {
        web->onStartLoad = note("start");
        web->onFinishLoad = note("finish");
        web->onFailLoad = [this](int error, const std::string&) { noteNumber("fail")(error); };
        Canvas canvas({100, 100});
        canvas.fillRect({0, 0, 100, 100}, kRed);
        canvas.image().savePng(home() / "red.png");
    }

    void finishLoading() {
        ui.waitUntil([this] { return !web->isLoading(); });
        settle();
    }
    void tapLink(const std::string& words) {
        ASSERT_FALSE(web->linkRect(words).isEmpty());
        ui.tapAt(web->linkRect(words).center());
        finishLoading();
    }

    std::shared_ptr<WebView> web = ui.show(std::make_shared<WebView>());
};

TEST_F(Web, LinksAnchorsHistoryAndVetoesWorkOnBundlePages) {
    std::string filler;
    for (int line = 0; line < 40; ++line) {
        filler += "<p>More about routes.</p>";
    }
    writeFile("faq.html", "<h1>Help</h1><script>secret()</script><p><a href='#voices'>Voices</a> or the "
                          "<a href='terms.html'>terms</a>, or <a href='https://example.invalid/'>leave</a>.</p>" +
                              filler + "<h2 id='voices'>Speech</h2>" + filler);
    writeFile("terms.html", "<img src='red.png'><p>Grüße</p>");
    web->shouldStartLoad = WebView::isFileUrl;
    web->load(WebView::bundleUrl("faq.html"));
    finishLoading();
    ui.screenshot("toolkit-web");
    EXPECT_FALSE(ui.shows("secret"));
    tapLink("leave");
    EXPECT_THAT(takeEvents(), ElementsAre("start", "finish"));

    tapLink("Voices");
    EXPECT_GT(web->scrollView()->contentOffset().y, 1000);
    web->goBack();
    tapLink("terms");
    EXPECT_TRUE(ui.shows("Grüße"));
    EXPECT_EQ(ui.pixel({50, 50}), kRed);
    EXPECT_FALSE(web->canGoForward());
    web->goBack();
    finishLoading();
    EXPECT_TRUE(ui.shows("Help"));
    EXPECT_FALSE(web->canGoBack());

    takeEvents();
    web->load(WebView::bundleUrl("absent.html"));
    finishLoading();
    EXPECT_THAT(events, ElementsAre("start", "fail " + std::to_string(KTCore::ERROR_FILE_ACCESS)));
}

TEST_F(Web, APageFromTheNetworkGetsItsOwnImagesButNoLocalFile) {
    const std::string local = WebView::fileUrl(home() / "red.png");
    const std::map<std::string, ScriptedReply> site{
        {"/", ScriptedReply::withStatus(302).withHeader("Location", "/place/")},
        {"/place/",
         ScriptedReply::ok("<img src='photo.png'><img src='" + local + "' width='100' height='100'><p><a href='" +
                           local + "'>peek</a> <a href='/gone'>gone</a></p>")},
        {"/place/photo.png", ScriptedReply::ok(readFile("red.png"))},
        {"/gone", ScriptedReply::withStatus(404)}};
    const Testing::HttpServer server([&](const HttpCall& call) { return site.at(call.target); });
    web->load(server.url());
    finishLoading();
    EXPECT_EQ(web->url(), server.url("/place/"));
    EXPECT_EQ(ui.pixel({50, 50}), kRed);
    EXPECT_EQ(ui.pixel({150, 50}), Color::white());

    tapLink("peek");
    tapLink("gone");
    EXPECT_THAT(events, ElementsAre("start", "finish", "start", "fail " + std::to_string(KTCore::ERROR_HTTP_FAILURE)));
}

} // namespace
