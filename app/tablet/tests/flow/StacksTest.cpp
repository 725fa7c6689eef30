#include "app/tablet/tests/flow/FlowFixture.h"

#include "app/tablet/FindViewController_ipad.h"

namespace {

using KTUI::Rect;
using testing::ElementsAre;
using testing::IsEmpty;

class Stacks : public FlowFixture {
protected:
    void SetUp() override { startWithoutFix(); }

    static bool isOnScreen(const KTUI::ViewPtr& view) { return view->window() != nullptr; }
    static KTUI::ViewPtr splitTitle() { return flow().titleViewController().splitTitleView(); }
};

TEST_F(Stacks, ScreensComeAndGoInOrder) {
    const auto first = push<Probe>("first");
    EXPECT_EQ(frameOf("first"), Rect(0, 0, 1024, 720));
    std::weak_ptr<Probe> second = push<Probe>("second", Probe::FullTitle);
    EXPECT_EQ(frameOf("second"), Rect(0, 48, 1024, 672));
    EXPECT_TRUE(isOnScreen(flow().titleViewController().fullTitleView()));
    EXPECT_THAT(first->calls, ElementsAre("will appear", "did appear", "will disappear", "did disappear"));

    for (int presses = 0; presses < 3; ++presses) {
        flow().back();
        ui.settle();
    }
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(active<FindViewController_ipad>());
    EXPECT_FALSE(flow().canGoBack());
    EXPECT_FALSE(isOnScreen(flow().titleViewController().fullTitleView()));
}

TEST_F(Stacks, APairStandsSideBySideEitherWayRoundAndLeavesTogether) {
    pushPair("menu", "pane");
    push<Probe>("detail");
    EXPECT_EQ(frameOf("menu"), Rect(0, 48, 309, 672));
    EXPECT_EQ(frameOf("detail"), Rect(309, 48, 715, 672));
    EXPECT_FALSE(ui.has("pane view"));
    EXPECT_TRUE(leftPane()->active());

    ui.rotate();
    EXPECT_EQ(frameOf("menu"), Rect(0, 48, 309, 928));
    EXPECT_EQ(frameOf("detail"), Rect(309, 48, 459, 928));
    ui.tap("splitTitleBackButton");
    EXPECT_EQ(frameOf("pane"), Rect(309, 48, 459, 928));

    const auto menu = leftPane();
    ui.tap("splitTitleBackButton");
    ui.rotate();
    EXPECT_THAT(aboveRoot(), IsEmpty());
    EXPECT_FALSE(menu->visible());
    EXPECT_FALSE(isOnScreen(splitTitle()));
}

TEST_F(Stacks, AScreenWithTheFullTitleGetsItBackWhenAPairAboveItLeaves) {
    push<Probe>("full", Probe::FullTitle);
    pushPair("menu", "pane");
    EXPECT_FALSE(isOnScreen(flow().titleViewController().fullTitleView()));
    ui.tap("splitTitleBackButton");
    EXPECT_EQ(frameOf("full"), Rect(0, 48, 1024, 672));
    EXPECT_TRUE(isOnScreen(flow().titleViewController().fullTitleView()));
    EXPECT_FALSE(isOnScreen(splitTitle()));
    ui.tap("fullTitleBackButton");
    EXPECT_TRUE(active<FindViewController_ipad>());
}

TEST_F(Stacks, OnlyTheRightPaneSlidesBesideTheSameMenu) {
    pushPair("menu", "pane");
    const auto menu = leftPane();
    const auto detail = probe("detail");
    flow().pushController(detail, Transition::Push);
    EXPECT_EQ(detail->view()->shownPose().frame.x, 1024);
    EXPECT_EQ(menu->view()->shownPose().frame.x, 0);
    ui.settle();

    const auto other = probe("other", Probe::Menu);
    tablet().pushLeftController(other, probe("other pane"));
    EXPECT_EQ(other->view()->shownPose().frame.x, 1024);
    ui.settle();
    flow().back();
    EXPECT_EQ(menu->view()->shownPose().frame.x, -1024);
    ui.settle();
    EXPECT_THAT(aboveRoot(), ElementsAre("menu", "pane", "detail"));
    EXPECT_FALSE(isOnScreen(other->view()));
}

TEST_F(Stacks, AMenuReplacesItsPaneAtOnceAndWithoutOneThePushIsOrdinary) {
    flow().setPopBeforeNextPush(true);
    push<Probe>("alone");
    pushPair("menu", "pane");
    push<Probe>("detail");

    flow().setPopBeforeNextPush(true);
    flow().pushController(probe("chosen"), Transition::Push);
    EXPECT_FALSE(tablet().isAnimating());
    push<Probe>("above");
    EXPECT_THAT(aboveRoot(), ElementsAre("alone", "menu", "chosen", "above"));

    flow().setPopBeforeNextPush(true);
    pushPair("list", "map");
    EXPECT_THAT(aboveRoot(), ElementsAre("alone", "menu", "list", "map"));

    flow().setPopBeforeNextPush(true);
    flow().openSearchCategoryName("NO_SUCH_CATEGORY");
    EXPECT_FALSE(flow().popBeforeNextPush());
}

TEST_F(Stacks, OfFastTapsOnlyTheLatestWaitsItsTurn) {
    const std::vector screens{probe("first"), probe("skipped"), probe("last")};
    for (const auto& screen : screens) {
        flow().pushController(screen, Transition::Push);
    }
    EXPECT_EQ(active(), screens[2]);
    ui.settle();
    EXPECT_THAT(screens[0]->calls, ElementsAre("will appear", "did disappear"));
    EXPECT_THAT(screens[1]->calls, IsEmpty());
    EXPECT_THAT(screens[2]->calls, ElementsAre("will appear", "did appear"));
    EXPECT_EQ(flow().contentView()->subviews(), std::vector{screens[2]->view()});

    // There and back again before the first slide is over.
    flow().back();
    flow().pushController(probe("never"), Transition::Push);
    flow().back();
    ui.settle();
    EXPECT_TRUE(screens[1]->active());
    EXPECT_EQ(flow().contentView()->subviews(), std::vector{screens[1]->view()});
}

TEST_F(Stacks, TurningOrEndingInTheMiddleOfASlideDoesNoHarm) {
    tablet().pushLeftController(probe("menu", Probe::Menu), probe("pane"));
    ui.rotate();
    EXPECT_EQ(frameOf("menu"), Rect(0, 48, 309, 928));
    EXPECT_EQ(frameOf("pane"), Rect(309, 48, 459, 928));

    const std::weak_ptr<ManagedViewController> leaving = active();
    flow().back();
    terminate();
    EXPECT_TRUE(leaving.expired());
}

TEST_F(Stacks, SwitchingClearsTheStackThatIsLeftAndClosesTheMenu) {
    pushPair("menu", "pane");
    ui.tap("menuButton");
    EXPECT_FALSE(flow().canGoBack());
    flow().selectGoTo();
    ui.settle();
    EXPECT_FALSE(flow().topActiveController());
    EXPECT_FALSE(flow().canGoBack());
    EXPECT_TRUE(ui.has("Parking Spots"));
    EXPECT_TRUE(active()->active());

    flow().selectFind();
    ui.settle();
    EXPECT_THAT(aboveRoot(), IsEmpty());

    flow().selectSettings();
    push<Probe>("deep");
    flow().clearAllStacks();
    ui.settle();
    EXPECT_TRUE(active<FindViewController_ipad>());
    EXPECT_FALSE(ui.has("deep view"));
}

TEST_F(Stacks, EachEntryFormOfGoToTakesThePlaceOfTheLast) {
    flow().selectGoTo();
    ui.settle();
    for (const char* row : {"Address", "Intersection", "City", "ZIP Code", "Latitude / Longitude", "Address"}) {
        const ScreenPtr previous = active();
        ui.tap(row);
        EXPECT_NE(active(), previous) << row;
        EXPECT_EQ(leftPane(), tablet().stacks().root(STACK_GOTO)) << row;
        EXPECT_EQ(aboveRoot().size(), 1u) << row;
        EXPECT_FALSE(flow().canGoBack()) << row;
    }
    screenshotBothWays("go-to-address");
}

TEST_F(Stacks, ChoosingAnOriginLeadsBackToTheScreenThatAsked) {
    const auto asking = push<Probe>("asking");
    pushPair("origins", "place");
    flow().originSelectionComplete();
    EXPECT_THAT(aboveRoot(), ElementsAre("asking", "origins", "place"));

    asking->setSpecialStateFlag(SPECIAL_STATE_SETTING_ORIGIN);
    flow().originSelectionComplete();
    ui.settle();
    EXPECT_THAT(aboveRoot(), ElementsAre("asking"));
    EXPECT_TRUE(asking->active());
}

TEST_F(Stacks, SelectingACheckinClosesAMapButNoPopTakesARoot) {
    flow().openTrafficMap();
    ui.settle();
    flow().setSelectedCheckin(nullptr);
    EXPECT_TRUE(active<FindViewController_ipad>());
    flow().deletedFavorite();
    ui.settle();
    EXPECT_TRUE(active<FindViewController_ipad>());
    EXPECT_EQ(tablet().stacks().depth(), 1u);
}

TEST_F(Stacks, AScreenOpenedInTheBackgroundBecomesActiveOnTheReturn) {
    ui.application().enterBackground();
    pushPair("menu", "pane");
    EXPECT_FALSE(active()->active() || leftPane()->active());
    ui.application().enterForeground();
    EXPECT_TRUE(active()->active() && leftPane()->active());
}

} // namespace
