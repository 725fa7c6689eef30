#include "KTCore/event/EventManager.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/Reachability.h"
#include "app/core/Strings.h"
#include "app/screens/base/TitleOverlays.h"
#include "app/screens/map/MapViewWrapperController.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/FlowController_ipad.h"
#include "app/tablet/MenuViewButton_ipad.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/ui/ColourFamily.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTCore::EventManager;
using KTUI::Button;
using KTUI::Rect;
using testing::ElementsAre;
using testing::SizeIs;

/// A screen that has a Next button and counts its presses.
class FormScreen : public ManagedViewController {
public:
    FormScreen(const std::string& title, bool isLeftPane) {
        m_wantsSplitScreenLayout = isLeftPane;
        m_showNextButton = true;
        setTitle(title);
        setNextButtonText("Save");
    }

    void nextAction() override { ++nextPresses; }

    int nextPresses = 0;
};

class TitleBar : public WholeAppFixture {
protected:
    static TitleViewControllerInterface& title() { return flow().titleViewController(); }

    void startGuiding() {
        guide(attemptTo({destinationAt(kShortTrip.to)}));
        ui.settle();
    }
};

TEST_F(TitleBar, TheDisclaimerComesBackUntilItsBoxIsTicked) {
    launch();
    ui.waitFor("agreeButton");
    screenshotBothWays("tablet-disclaimer");
    ui.tap("agreeButton");
    EXPECT_FALSE(ui.has("disclaimer"));
    EXPECT_NEAR(PrefsManager::get(PrefIntegerName::AgreementDate), kStartDate, 60);
    EXPECT_EQ(std::string(PrefsManager::get(PrefStringName::AgreementVersion)), KTPlatform::Device::bundleVersion());

    relaunch();
    ui.tap("dontShowAgainButton");
    ui.tap("eulaButton");
    EXPECT_FALSE(ui.has("agreeButton"));
    ui.tap("Done");
    EXPECT_TRUE(ui.find<Button>("dontShowAgainButton")->isSelected());
    ui.tap("agreeButton");

    relaunch();
    EXPECT_FALSE(ui.has("disclaimer"));
}

TEST_F(TitleBar, DescribesASplitPairAlsoUnderTheMenuAndPassesOnBackAndNext) {
    start();
    const ScreenPtr find = active();
    const auto form = std::make_shared<FormScreen>("Harbour", false);
    form->setUsesBlueNextButton(true);
    form->setUsesRedNextButton(true);
    dynamic_cast<FlowController_ipad&>(flow()).pushLeftController(std::make_shared<FormScreen>("Places", true), form);
    ui.settle();
    EXPECT_EQ(title().contentView()->size(), KTUI::Size(1024, 720));
    EXPECT_EQ(ui.text("splitTitleLeftTitle"), "Places");
    EXPECT_THAT(ui.find<Button>("Save")->backgroundImage().name(), testing::HasSubstr("red"));
    EXPECT_EQ(title().contentView()->hitTest({600, 56}), form->view().get()) << "The shadow takes no touches";

    screenshotBothWays("tablet-split-title");

    ui.tap("menuButton");
    EXPECT_EQ(ui.text("splitTitleRightTitle"), "Harbour");
    ui.tap("menuButton");

    EventLog announcements{EVENT_TITLE_BAR_ACTION};
    ui.tap("Save");
    EXPECT_EQ(form->nextPresses, 1);
    ui.tap("splitTitleBackButton");
    EXPECT_EQ(active(), find);
    EXPECT_THAT(announcements.take(), SizeIs(2));
}

TEST_F(TitleBar, EveryButtonOfTheBarAndItemOfTheMenuLeadsToItsStack) {
    start();
    const struct {
        std::vector<const char*> taps;
        Stack stack;
    } rows[] = {
        {{"mapButton"}, STACK_MAP},
        {{"mapButton", "Search"}, STACK_FIND},
        {{"middleBarMap_zoomInButton"}, STACK_MAP},
        {{"middleBarMap_zoomOutButton"}, STACK_MAP},
        {{"middleBarMap_autoCenterButton"}, STACK_MAP},
        {{"rerouteButton"}, STACK_MAP},
        {{"markButton"}, STACK_STATUS},
        {{"navButton"}, STACK_MANEUVER},
        {{"landscapePosition"}, STACK_STATUS},
        {{"wheelResumeNavButton"}, STACK_MANEUVER},
        {{"menuButton", "gotoAction"}, STACK_GOTO},
        {{"menuButton", "turnsAction"}, STACK_MANEUVER},
        {{"menuButton", "listAction"}, STACK_LIST},
        {{"menuButton", "compassAction"}, STACK_COMPASS},
        {{"menuButton", "statusAction"}, STACK_STATUS},
        {{"menuButton", "settingsAction"}, STACK_SETTINGS},
        {{"menuButton", "stopNavButton"}, STACK_MANEUVER},
        {{"menuButton", "closeMenuButton"}, STACK_FIND},
        {{"mapSelectorButton"}, STACK_MAP},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.taps.back());
        ui.tap("menuButton");
        ui.tap("findAction");
        ASSERT_EQ(flowController().stacks().active(), STACK_FIND);
        for (const char* name : row.taps) {
            ui.tap(name);
        }
        EXPECT_EQ(flowController().stacks().active(), row.stack);
        EXPECT_FALSE(flow().topActiveController());
    }
    ui.tap("menuButton");
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(flow().topActiveController());
}

TEST_F(TitleBar, TheMapButtonsWorkOnTheMapThatIsShown) {
    start();
    ui.tap("wheelTrafficButton");
    const auto map = active<MapViewWrapperController>();
    const int zoom = map->mapView()->zoom();
    ui.tap("middleBarMap_zoomOutButton");
    EXPECT_EQ(map->mapView()->zoom(), zoom - 1);
    ui.tap("middleBarMap_zoomInButton");
    EXPECT_EQ(map->mapView()->zoom(), zoom);
    ui.drag(KTUI::Point(500, 400), {300, 300});
    EXPECT_FALSE(ui.find<Button>("middleBarMap_autoCenterButton")->isSelected());
    ui.tap("middleBarMap_autoCenterButton");
    EXPECT_TRUE(ui.find<Button>("middleBarMap_autoCenterButton")->isSelected());

    for (const bool opens : {true, false}) {
        ui.tap("middleBarMap_mapOptionsButton");
        EXPECT_EQ(ui.find<Button>("middleBarMap_mapOptionsButton")->isSelected(), opens);
    }
    awaitTiles();
    ui.screenshot("tablet-full-title");
    ui.tap("fullTitleBackButton");
    EXPECT_NE(active(), map);
}

/// The showing buttons that show only an image and have no tooltip to say what they are.
void collectNamelessIcons(const KTUI::View& view, std::vector<std::string>& found) {
    for (const KTUI::ViewPtr& subview : view.subviews()) {
        const auto* button = dynamic_cast<const Button*>(subview.get());
        if (button && button->isShowing() && button->currentTitle().empty() && button->toolTip().empty() &&
            button->image()) {
            found.push_back(button->name());
        }
        collectNamelessIcons(*subview, found);
    }
}

TEST_F(TitleBar, EveryIconButtonHasATooltipAndTheMapAndTheSearchAnswerTheKeys) {
    start();
    ui.tap("wheelTrafficButton");
    std::vector<std::string> nameless;
    collectNamelessIcons(ui.window(), nameless);
    EXPECT_THAT(nameless, testing::IsEmpty());
    EXPECT_EQ(ui.find<Button>("middleBarMap_zoomInButton")->toolTip(), "Zoom in");

    const auto map = active<MapViewWrapperController>();
    const int zoom = map->mapView()->zoom();
    const auto press = [this](const KTUI::KeyEvent& key) {
        ui.window().sendKey(key);
        ui.settle();
    };
    press({KTUI::Key::None, "-"});
    EXPECT_EQ(map->mapView()->zoom(), zoom - 1);
    press({KTUI::Key::None, "+", false, true});
    EXPECT_EQ(map->mapView()->zoom(), zoom);
    const KTNav::GeoPoint before = map->mapView()->centerPoint();
    press({KTUI::Key::Right});
    EXPECT_GT(map->mapView()->centerPoint().getLongitude(), before.getLongitude());
    EXPECT_FALSE(ui.find<Button>("middleBarMap_autoCenterButton")->isSelected());
    // Keys that the map takes leave the ring on the button that Tab reached, so the next Tab goes on from there.
    const auto zoomOut = ui.find<Button>("middleBarMap_zoomOutButton");
    for (int tab = 0; tab < 20 && ui.window().focusedControl() != zoomOut.get(); ++tab) {
        press({KTUI::Key::Tab});
    }
    ASSERT_EQ(ui.window().focusedControl(), zoomOut.get());
    press({KTUI::Key::None, "+"});
    press({KTUI::Key::Left});
    EXPECT_EQ(map->mapView()->zoom(), zoom + 1);
    EXPECT_EQ(ui.window().focusedControl(), zoomOut.get()) << "the ring left the button when the map moved";

    press({KTUI::Key::None, "f", false, true});
    EXPECT_EQ(flowController().stacks().active(), STACK_FIND);
    EXPECT_TRUE(ui.window().focusedInput());
}

TEST_F(TitleBar, TheLayersButtonOpenedByTheKeysHandsThemToTheMenuAndBack) {
    start();
    startGuiding();
    const auto layers = ui.find<Button>("middleBarMap_mapOptionsButton");
    const auto menuItem = [this]() -> const Button* {
        const auto* item = dynamic_cast<const Button*>(ui.window().focusedControl());
        return item && item->isDescendantOf(ui.find("mapOptionsView").get()) ? item : nullptr;
    };
    const auto press = [this](KTUI::Key key) {
        ui.press(key);
        ui.settle();
    };
    ui.window().focusControl(layers);
    press(KTUI::Key::Return);
    const Button* chosen = menuItem();
    ASSERT_TRUE(chosen) << "the keys go into the menu";
    EXPECT_TRUE(chosen->isSelected());
    ui.press(KTUI::Key::Tab);
    EXPECT_TRUE(menuItem() && menuItem() != chosen) << "Tab stays in the menu";
    press(KTUI::Key::Escape);
    EXPECT_FALSE(layers->isSelected());
    EXPECT_EQ(ui.window().focusedControl(), layers.get()) << "Escape";

    press(KTUI::Key::Return);
    ui.press(KTUI::Key::Down);
    const std::string picked = menuItem() ? menuItem()->shownText() : "";
    press(KTUI::Key::Return);
    EXPECT_FALSE(layers->isSelected());
    EXPECT_EQ(ui.window().focusedControl(), layers.get()) << "A choice";
    press(KTUI::Key::Return);
    ASSERT_TRUE(menuItem());
    EXPECT_EQ(menuItem()->shownText(), picked) << "Return chose the item that Down reached";
}

TEST_F(TitleBar, TheKeysGoOnIntoTheScreenThatTheSearchAndMapButtonLeadsTo) {
    start();
    flow().selectMap();
    ui.settle();
    const auto toggle = ui.find<Button>("mapButton");
    for (const Stack leadsTo : {STACK_FIND, STACK_MAP}) {
        ui.window().focusControl(toggle);
        ui.press(KTUI::Key::Return);
        ui.settle();
        ASSERT_EQ(flowController().stacks().active(), leadsTo);
        ui.press(KTUI::Key::Tab);
        const KTUI::Control* next = ui.window().focusedControl();
        EXPECT_TRUE(next && next->isDescendantOf(active()->view().get()))
            << leadsTo << ": Tab went to " << (next ? next->name() : "nothing");
    }
}

TEST_F(TitleBar, ShowsTheStateOfTheMapAndTheSignal) {
    startWithoutFix();
    title().setMapZoomInEnabled(false);
    EXPECT_FALSE(ui.find<Button>("middleBarMap_zoomInButton")->isEnabled());
    EXPECT_TRUE(ui.find<Button>("middleBarMap_zoomOutButton")->isEnabled());

    const auto centre = ui.find<Button>("middleBarMap_autoCenterButton");
    title().setMapOrientation(1, true);
    EXPECT_THAT(centre->image().name(), testing::HasSubstr("courseup"));
    EXPECT_TRUE(centre->isSelected());
    title().setMapOrientation(7, false);
    EXPECT_THAT(centre->image().name(), testing::HasSubstr("northup"));
    EXPECT_FALSE(centre->isSelected());

    receiver.setAccuracy(500);
    receiver.standAt(kCentre.as<KTNav::GeoPoint>());
    EXPECT_TRUE(ui.has("searching"));
    ui.screenshot("tablet-weak-signal");
    receiver.setAccuracy(TestReceiver::kGoodAccuracyMetres);
    receiver.standAt(kCentre.as<KTNav::GeoPoint>());
    EXPECT_FALSE(ui.has("searching"));
}

TEST_F(TitleBar, RerouteNeedsANetworkAndStopAsksFirst) {
    start();
    startGuiding();
    EXPECT_THAT(ui.find<Button>("navButton")->image().name(), testing::HasSubstr("stopnav"));

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::None);
    ui.tap("rerouteButton");
    EXPECT_TRUE(ui.has(getString("Error_NoConnection")));
    ui.tap("OK");

    KTPlatform::Reachability::setOverride(KTPlatform::Reachability::Link::Broadband);
    const KTCore::ObjectRef<KTNav::Route> firstRoute = guidance().currentRoute();
    ui.tap("rerouteButton");
    ui.waitUntil(
        [&] { return guidance().state() == GUIDANCE_LAYER_GUIDING && guidance().currentRoute() != firstRoute.get(); });

    ui.tap("navButton");
    EXPECT_TRUE(guidance().isGuidanceActive());
    ui.tap("Stop Nav");
    EXPECT_FALSE(guidance().isGuidanceActive());
    EXPECT_THAT(ui.find<Button>("navButton")->image().name(), testing::HasSubstr("startnav"));
}

TEST_F(TitleBar, TheNavigateButtonsSymbolReadsWhileItIsHeldDown) {
    start();
    // The middle of the arrow, and of the square that stops.
    const KTUI::Point symbol{32, 22};
    EXPECT_TRUE(Testing::drawsReadablePicture(ui, "navButton", symbol)) << "to start";
    startGuiding();
    EXPECT_TRUE(Testing::drawsReadablePicture(ui, "navButton", symbol)) << "to stop";
}

TEST_F(TitleBar, ACalculationCanBeCancelledAndAFailedOneRetried) {
    start();
    guidance().startGuidance(attemptTo({destinationAt(kHouse)}));
    screenshotBothWays("tablet-calculating");
    EXPECT_FALSE(ui.has("activityMoreOptionsButton"));
    // Escape answers the card as its Cancel does.
    ui.press(KTUI::Key::Escape);
    EXPECT_FALSE(guidance().isGuidanceActive());
    EXPECT_FALSE(ui.has("activityView"));

    server.stop();
    guidance().startGuidance(attemptTo({destinationAt(kHouse)}));
    ui.waitFor("errorView");
    screenshotBothWays("tablet-route-failed");
    server.start();
    ui.tap("Retry");
    awaitState(GUIDANCE_LAYER_GUIDING);
    EXPECT_FALSE(ui.has("errorView"));
}

TEST_F(TitleBar, AWaitReportsItsCancellationAndTheDrivingQuestionExpires) {
    start();
    int cancellations = 0;
    title().showActivitySimpleView("Sending", "One moment.", [&] { ++cancellations; });
    ui.tap("Cancel");
    title().showActivitySimpleView("Configuring", "One moment.", {});
    ui.tap("Cancel");
    EXPECT_EQ(cancellations, 1);
    EXPECT_FALSE(ui.has("activitySimpleView"));

    constexpr int kMostOfThePromptMs = TitleOverlays::kPromptSeconds * 900;
    for (int suggestion = 0; suggestion < 2; ++suggestion) {
        EventManager::broadcastEvent(EVENT_SUGGEST_DRIVING_MODE);
        advance(kMostOfThePromptMs);
        EXPECT_TRUE(ui.has("promptView")) << "A second suggestion starts the time again";
    }
    ui.screenshot("tablet-driving-prompt");
    advance(kMostOfThePromptMs);
    EXPECT_FALSE(ui.has("promptView"));

    receiver.standAt(kCentre.as<KTNav::GeoPoint>());
    GuidanceAttempt walk = attemptTo({destinationAt(kHouse)});
    walk.pedestrian = true;
    guide(walk);
    EventManager::broadcastEvent(EVENT_SUGGEST_DRIVING_MODE);
    ui.tap("promptDrivingModeAction");
    EXPECT_FALSE(ui.has("promptView"));
    EXPECT_FALSE(guidance().isGuidancePedestrian());
}

TEST_F(TitleBar, TheMenuSlidesInKeepsToTheEdgesAndClosesOnATapBesideIt) {
    start();
    flow().menuAction();
    const KTUI::ViewPtr lastItem = title().topContentView()->find("settingsContainer");
    EXPECT_EQ(lastItem->shownPose().frame.x, 1024) << "It starts outside";
    ui.settle();
    screenshotBothWays("tablet-menu");
    ui.rotate();
    EXPECT_EQ(lastItem->frame().right(), 768);
    EXPECT_EQ(ui.find("findContainer")->frame().x, 0);

    ui.tapAt({384, 1000});
    EXPECT_FALSE(flow().topActiveController());
    EXPECT_TRUE(title().topContentView()->isHidden());
}

TEST_F(TitleBar, TheMenuOpenedFromTheKeysTakesThemAndTabWalksItsColumns) {
    start();
    const auto menuButton = ui.find<KTUI::Button>("menuButton");
    for (int tab = 0; tab < 20 && ui.window().focusedControl() != menuButton.get(); ++tab) {
        ui.press(KTUI::Key::Tab);
    }
    ui.press(KTUI::Key::Return);
    ui.settle();
    ASSERT_TRUE(flow().topActiveController());
    std::vector<std::string> walked;
    for (const KTUI::Control* item = ui.window().focusedControl(); item && walked.size() < 9;
         item = ui.window().focusedControl()) {
        walked.push_back(item->shownText().empty() ? item->name() : item->shownText());
        ui.press(KTUI::Key::Tab);
    }
    EXPECT_THAT(walked, ElementsAre("Find", "Turns", "Compass", "stopNavButton", "Go To", "List", "Status", "Settings",
                                    "Close Menu"));

    ui.press(KTUI::Key::Escape);
    ui.settle();
    ASSERT_FALSE(flow().topActiveController());

    const auto closeBy = [&](int tabs, KTUI::Key key) {
        ui.window().focusControl(menuButton);
        ui.press(KTUI::Key::Return);
        ui.settle();
        for (int tab = 0; tab < tabs; ++tab) {
            ui.press(KTUI::Key::Tab);
        }
        ui.press(key);
        ui.settle();
        EXPECT_FALSE(flow().topActiveController());
        return ui.window().focusedControl();
    };
    const auto tabsTo = [&walked](const std::string& item) { return std::ranges::find(walked, item) - walked.begin(); };
    EXPECT_EQ(closeBy(0, KTUI::Key::Escape), menuButton.get()) << "Escape";
    EXPECT_EQ(closeBy(tabsTo("Close Menu"), KTUI::Key::Return), menuButton.get()) << "Close Menu";
    const ScreenPtr before = flow().activeController();
    EXPECT_NE(closeBy(tabsTo("Turns"), KTUI::Key::Return), menuButton.get())
        << "Another screen keeps the focus where it left it";
    EXPECT_NE(flow().activeController(), before);

    ui.tap("menuButton");
    ui.settle();
    ui.press(KTUI::Key::Escape);
    ui.settle();
    EXPECT_FALSE(ui.window().focusedControl()) << "The keys never had it";
}

TEST_F(TitleBar, TheMenusNavigationItemResumesAtAStopAndAsksBeforeStopping) {
    start();
    guide(attemptTo({destinationAt(kShortTrip.to), destinationAt(kHouse)}));
    ui.tap("menuButton");
    EXPECT_EQ(ui.text("stopNavLabel"), "Stop Nav");
    driveUntil(GUIDANCE_LAYER_PAUSED_AT_WAYPOINT);
    EXPECT_EQ(ui.text("stopNavLabel"), "Resume Nav");

    ui.tap("stopNavButton");
    awaitState(GUIDANCE_LAYER_GUIDING);
    ui.settle();
    ASSERT_TRUE(flow().topActiveController());
    ui.tap("stopNavButton");
    EXPECT_FALSE(flow().topActiveController());
    ui.tap("Stop Nav");
    ui.tap("menuButton");
    EXPECT_EQ(ui.text("stopNavLabel"), "Start Nav");
}

TEST_F(TitleBar, AMenuButtonStacksPictureAndTitleOnlyWhenItIsTall) {
    const auto button = std::make_shared<MenuViewButton_ipad>();
    button->setImage(KTUI::Image::icon("search", 40));
    button->setTitle("Find");
    button->setHorizontalAlignment(KTUI::HorizontalAlignment::Left);

    EXPECT_EQ(button->imageRect({0, 0, 200, 100}), Rect(80, 17, 40, 40));
    EXPECT_EQ(button->titleRect({0, 0, 200, 100}).y, 57);

    const Rect title = button->titleRect({0, 0, 200, 99});
    EXPECT_EQ(title.x, 0);
    EXPECT_NEAR(button->imageRect({0, 0, 200, 99}).center().x, (title.right() + 200) / 2, 1);
}

} // namespace
} // namespace Testing
