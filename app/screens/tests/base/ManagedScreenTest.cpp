#include "app/screens/base/RateMeViewController.h"
#include "app/screens/base/TextEntryViewController.h"
#include "app/screens/tests/base/ScreenFixture.h"

#include <gmock/gmock.h>

using namespace KTUI;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A screen with a top bar and a content view, which notes its appearance callbacks.
class PlainScreen : public ManagedViewController {
public:
    PlainScreen() : ManagedViewController("CategoryView") {}

    void viewWillAppear(bool) override { heard.emplace_back("will appear"); }
    void viewDidAppear(bool) override { heard.emplace_back("did appear"); }
    void viewWillDisappear(bool) override { heard.emplace_back("will disappear"); }
    void viewDidDisappear(bool) override { heard.emplace_back("did disappear"); }

    using ManagedViewController::m_adjustableContentBelowTopBar;
    using ManagedViewController::m_adjustableTopBar;
    using ManagedViewController::m_backButtonForceLeft;
    using ManagedViewController::m_hideTopBarInPortraitMode;
    using ManagedViewController::m_showCancelButton;
    using ManagedViewController::m_showDoneButton;
    using ManagedViewController::m_showNextButton;
    using ManagedViewController::m_wantsSplitScreenLayout;

    Outlet<View> table{this, "tableView"};
    std::vector<std::string> heard;
};

class ManagedScreen : public Testing::ScreenFixture {
protected:
    std::shared_ptr<PlainScreen> pushPlain() { return push(std::make_shared<PlainScreen>()); }
};

TEST_F(ManagedScreen, HearsOfEachChangeOfStateOnce) {
    start();
    const auto screen = pushPlain();
    screen->setVisible(true);
    screen->setActive(true);
    screen->backAction();
    screen->setActive(false);

    EXPECT_THAT(screen->heard, ElementsAre("will appear", "did appear", "will disappear", "did disappear"));
}

TEST_F(ManagedScreen, FindsFlagsAndTheSplitPaneOnlyBelowItself) {
    start();
    const auto menu = pushPlain();
    pushPlain();
    const auto top = pushPlain();
    menu->m_wantsSplitScreenLayout = true;
    menu->setSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    top->setSpecialStateFlag(SPECIAL_STATE_CHECKIN);
    top->setSpecialStateFlag(40);

    EXPECT_TRUE(top->checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN));
    EXPECT_FALSE(top->checkAncestrySpecialStateFlag(SPECIAL_STATE_CHECKIN));
    EXPECT_FALSE(top->getSpecialStateFlag(40) || top->getSpecialStateFlag(40 - 32));
    EXPECT_EQ(top->splitScreenAncestor(), menu);
    EXPECT_EQ(menu->splitScreenAncestor(), nullptr);

    menu->clearSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    EXPECT_FALSE(top->checkAncestrySpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN));
}

TEST_F(ManagedScreen, ShowsItsOwnButtonsOnThePhoneInLandscape) {
    const struct {
        bool next;
        bool insideBar;
        bool forceLeft;
        Rect back;
        Rect bar;
    } cases[] = {
        {false, false, false, {48, 3, 78, 36}, {126, 0, 312, 42}},
        {true, false, false, {48, 3, 78, 36}, {222, 0, 216, 42}},
        {false, true, false, {182, 3, 116, 36}, {0, 0, 480, 42}},
        {true, true, false, {124, 3, 116, 36}, {0, 0, 480, 42}},
        {false, true, true, {48, 3, 232, 36}, {0, 0, 480, 42}},
        {true, true, true, {48, 3, 116, 36}, {0, 0, 480, 42}},
    };
    startPhone(true);
    const auto screen = pushPlain();
    for (const auto& expected : cases) {
        screen->m_showNextButton = expected.next;
        screen->m_hideTopBarInPortraitMode = expected.insideBar;
        screen->m_backButtonForceLeft = expected.forceLeft;
        screen->updateLayout();

        EXPECT_EQ(ui.find<Button>("Back")->frame(), expected.back);
        EXPECT_EQ(screen->m_adjustableTopBar->frame(), expected.bar);
        EXPECT_EQ(screen->m_adjustableContentBelowTopBar->frame(), Rect(0, 42, 480, 278));
        ASSERT_EQ(ui.has("Next"), expected.next);
        if (expected.next) {
            EXPECT_EQ(ui.find<Button>("Next")->frame().x, expected.back.right());
        }
    }

    screen->m_showCancelButton = true;
    screen->m_showDoneButton = true;
    screen->updateLayout();
    EXPECT_TRUE(ui.has("Done"));
    ui.rotate();
    EXPECT_FALSE(ui.has("Done"));
    EXPECT_EQ(screen->m_adjustableContentBelowTopBar->frame(), Rect(0, 0, 320, 480));
}

TEST_F(ManagedScreen, HasNoTopBarWhenExpandedOrAtTheBottomOfItsStack) {
    start();
    const auto screen = pushPlain();
    const auto contentTop = [&] { return screen->m_adjustableContentBelowTopBar->frame().y; };
    EXPECT_EQ(screen->m_adjustableTopBar->frame(), Rect(0, 0, 1024, 42));
    EXPECT_EQ(contentTop(), 42);
    EXPECT_FALSE(ui.has("Back"));

    screen->setExpanded(true);
    EXPECT_EQ(contentTop(), 0);
    screen->setExpanded(false);
    EXPECT_EQ(contentTop(), 42);

    stackFlow().stack = {screen};
    screen->updateLayout();
    EXPECT_EQ(contentTop(), 0);
    EXPECT_TRUE(screen->m_adjustableTopBar->isHidden());
}

TEST_F(ManagedScreen, TextEntryHandsOverTheTextOnDoneAndNothingOnCancel) {
    startPhone(true);
    std::vector<std::string> results;
    const auto enter = [&](const char* button) {
        push(std::make_shared<TextEntryViewController>("Lunch", [&](const auto& text) { results.push_back(text); }));
        ui.type(" at Marée");
        ui.tap(button);
        EXPECT_EQ(stackFlow().stack.size(), 1U);
    };

    enter("Cancel");
    EXPECT_THAT(results, IsEmpty());
    enter("Done");
    EXPECT_THAT(results, ElementsAre("Lunch at Marée"));
    lookAt("text-entry", [&] { push(std::make_shared<TextEntryViewController>("", nullptr)); });
}

TEST_F(ManagedScreen, TheRatingPromptLeavesBeforeItAnswersAndAnswersOnce) {
    std::shared_ptr<RateMeViewController> prompt;
    lookAt("rate-me", [&] {
        prompt = std::make_shared<RateMeViewController>();
        flow().titleViewController().addModalView(prompt->view());
    });
    ui.tap("Skip");
    ui.tap("Rate Velm");
    EXPECT_THAT(stackFlow().calls, ElementsAre("pop account modal", "skip"));
}

} // namespace
