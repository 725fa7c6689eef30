#include "KTCore/event/EventManager.h"
#include "app/screens/base/ModalWebPageViewController.h"
#include "app/screens/base/OverlayPickerViewController.h"
#include "app/screens/base/WebPageViewController.h"
#include "app/screens/tests/base/ScreenFixture.h"
#include "app/stores/AppEvents.h"

#include <gmock/gmock.h>

using namespace KTUI;
using testing::ElementsAre;

namespace {

constexpr const char* kLoadFailed = "This page could not be loaded.";

struct Listener : ModalViewControllerDelegate, OverlayPickerViewControllerDelegate {
    void modalViewWillClose(ModalViewController&) override { heard.emplace_back("close"); }
    void pickerSelectionDidChange(int row) override { heard.push_back("row " + std::to_string(row)); }

    std::vector<std::string> heard;
};

class Panels : public Testing::ScreenFixture {
protected:
    /// Keeps no hold on it.
    std::weak_ptr<OverlayPickerViewController> openPicker(bool fromTop = false) {
        const auto picker =
            std::make_shared<OverlayPickerViewController>(std::vector<std::string>{"Ash", "Elm", "Oak"});
        picker->setShadeBackground(true);
        picker->setComeFromTop(fromTop);
        picker->setDelegate(listener);
        picker->setPickerDelegate(listener);
        picker->open();
        ui.settle();
        return picker;
    }

    void follow(const std::string& words) {
        const auto page = ui.find<WebView>("webView");
        ui.tapAt(page->convertTo(page->linkRect(words).center(), nullptr));
        ui.waitUntil([&] { return !page->isLoading(); });
    }

    void awaitPage(const std::string& words) {
        ui.waitUntil([&] { return ui.shows(words); });
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(Panels, APanelKeepsItselfUntilItHasClosedAndClosesOnce) {
    startPhone();
    const auto picker = openPicker();
    EXPECT_EQ(picker.lock()->view()->frame(), Rect(0, 220, 320, 260));
    EXPECT_EQ(ui.find("shade")->frame().bottom(), 220);
    EXPECT_FLOAT_EQ(ui.find("shade")->alpha(), 0.666F);

    ui.tap("Elm");
    ui.rotate();
    EXPECT_EQ(picker.lock()->view()->frame(), Rect(0, 114, 480, 206));
    EXPECT_EQ(picker.lock()->selection(), 1);

    picker.lock()->doneAction();
    picker.lock()->doneAction();
    EXPECT_THAT(listener->heard, ElementsAre("row 1", "close"));
    ui.settle();
    EXPECT_TRUE(picker.expired());
    EXPECT_FALSE(ui.has("shade"));
}

TEST_F(Panels, OnlyTheTabletDropsAPanelFromTheTopAndNoneOutlivesTheApplication) {
    start();
    const auto dropped = openPicker(true);
    EXPECT_EQ(dropped.lock()->view()->frame(), Rect(0, 0, 1024, 260));

    startPhone();
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(openPicker(true).lock()->view()->frame().bottom(), 480);
    lookAt("picker", [&] { openPicker(); });
}

TEST_F(Panels, TheWebPanelFollowsLocalLinksAndHandsOthersToTheBrowser) {
    start();
    writeFile("Documents/links.html", "<a href='https://example.org/a'>Away</a> <a href='next.html'>Onward</a>");
    writeFile("Documents/next.html", "Second page");
    ModalWebPageViewController::withDocumentURL("links.html", "Links")->open();
    awaitPage("Away");
    ui.settle();

    follow("Away");
    follow("Onward");
    EXPECT_THAT(stackFlow().calls, ElementsAre("browser https://example.org/a"));
    EXPECT_TRUE(ui.shows("Second page"));

    KTCore::EventManager::broadcastEvent(EVENT_TITLE_BAR_ACTION);
    ui.settle();
    EXPECT_FALSE(ui.has("Links"));
}

TEST_F(Panels, APageThatFailsSaysSo) {
    startPhone();
    push(WebPageViewController::withBundleURL("missing.html", "Missing"));
    ui.waitFor(kLoadFailed);
    EXPECT_FALSE(ui.has("activityView"));
    flow().back();

    server.stop();
    const auto panel = std::make_shared<ModalWebPageViewController>(server.url("/support"), "Support");
    panel->showInSafari(false);
    panel->open();
    ui.waitFor(kLoadFailed);
    ui.settle();
    ui.screenshot("web-failure");
    EXPECT_FALSE(ui.has("activityView"));
    ui.tap("Done");
    EXPECT_FALSE(ui.has(kLoadFailed));
}

TEST_F(Panels, ADeadLinkLeavesThePageThatHoldsIt) {
    startPhone();
    writeFile("Documents/links.html", "<a href='gone.html'>Nowhere</a> <a href='next.html'>Onward</a>");
    writeFile("Documents/next.html", "Second page");
    const auto readOnAfterTheDeadLink = [&] {
        awaitPage("Nowhere");
        ui.settle();
        follow("Nowhere");
        ui.waitFor(kLoadFailed);
        ui.tap("OK");
        ui.settle();
        EXPECT_FALSE(ui.has(kLoadFailed));
        follow("Onward");
        EXPECT_TRUE(ui.shows("Second page"));
    };
    push(WebPageViewController::withDocumentURL("links.html", "Links"));
    readOnAfterTheDeadLink();
    flow().back();

    ModalWebPageViewController::withDocumentURL("links.html", "Links")->open();
    readOnAfterTheDeadLink();
}

TEST_F(Panels, TheBrowserHasAHistoryAndTakesThePhonesWholeScreenInLandscape) {
    startPhone();
    writeFile("Documents/help.html", "<a href='next.html'>Onward</a> <a href='feedback.htm'>Write</a>");
    writeFile("Documents/next.html", "Second page");
    const auto browser = push(WebPageViewController::inAppWithURL(documentUrl("help.html"), "Help"));
    awaitPage("Onward");
    EXPECT_FALSE(ui.find<Button>("goBackButton")->isEnabled());

    follow("Write");
    EXPECT_THAT(stackFlow().calls, ElementsAre("feedback"));
    follow("Onward");
    ui.tap("goBackButton");
    awaitPage("Onward");
    EXPECT_TRUE(ui.find<Button>("goForwardButton")->isEnabled());

    EXPECT_FALSE(browser->expanded() || ui.has("Done"));
    ui.rotate();
    EXPECT_TRUE(browser->expanded());
    ui.tap("Done");
    EXPECT_FALSE(browser->visible());
}

TEST_F(Panels, EscapeClosesTheWebPanelAsItsDoneWould) {
    for (const bool phone : {true, false}) {
        phone ? startPhone() : start();
        ModalWebPageViewController::withBundleURL("quorvelid.html", "Why a Quorvel ID?")->open();
        awaitPage("One account");
        ui.settle();
        ui.press(Key::Escape);
        ui.settle();
        EXPECT_FALSE(ui.has("Why a Quorvel ID?")) << (phone ? "phone" : "tablet");
    }
}

TEST_F(Panels, TheShippedPagesOpen) {
    lookAt("web-panel", [&] {
        ModalWebPageViewController::withBundleURL("faq.html#gps", "GPS Signal")->open();
        awaitPage("no GPS signal");
    });
    EXPECT_GT(ui.find<WebView>("webView")->scrollView()->contentOffset().y, 0);

    lookAt("web-page", [&] {
        push(WebPageViewController::inAppWithURL(WebView::bundleUrl("quorvelid.html"), "Why a Quorvel ID?"));
        awaitPage("One account");
    });
    for (const auto& [page, words] : {std::pair("eula.html", "road comes first"), {"privacy.html", "Kept on this"}}) {
        push(WebPageViewController::withBundleURL(page, page));
        awaitPage(words);
    }
}

} // namespace
