#include "app/tablet/tests/flow/FlowFixture.h"

#include "KTUI/Button.h"
#include "KTUI/Label.h"
#include "KTUI/TableCell.h"
#include "KTUI/TableView.h"
#include "KTUI/Theme.h"
#include "app/stores/DestinationManager.h"
#include "app/tablet/ContentGeometry.h"

#include <algorithm>

namespace {

namespace Town = Testing::SampleTown;
using testing::IsEmpty;

constexpr const char* kBack = "splitTitleBackButton";
constexpr const char* kNext = "splitTitleNextButton";
constexpr const char* kDestination = "DestinationFullViewController";
constexpr const char* kMap = "NavigationViewController_ipad";
constexpr const char* kResultsMap = "ResultsMapViewController_ipad";
constexpr const char* kCategories = "SearchCategoryViewController";

/// What is touched, and the class of the screen that is then in front.
struct Step {
    std::string touch;
    std::string screen;
};

bool showsText(const KTUI::View& view, const std::string& text) {
    return view.shownText() == text ||
           std::ranges::any_of(view.subviews(), [&](const KTUI::ViewPtr& part) { return showsText(*part, text); });
}

class RealScreens : public FlowFixture {
protected:
    void SetUp() override { start(); }

    static std::string inFront() { return ScreenStacks::describe(active()); }

    static void setHome() { DestinationManager::get()->setHomeDestination(destinationAt(Town::kHouse)); }

    void choose(const std::string& menuItem) {
        ui.tap("menuButton");
        ui.tap(menuItem);
    }

    static std::shared_ptr<KTUI::TableView> rowsOf(const ScreenPtr& menu) {
        return menu->view()->find("tableView")->shared<KTUI::TableView>();
    }

    /// The pane beside a menu may show the same words as its rows.
    void tapRow(const ScreenPtr& menu, const std::string& text) {
        const auto table = rowsOf(menu);
        for (int row = 0; row < table->rowCount(); ++row) {
            table->scrollToRow(row, KTUI::ScrollPosition::None);
            ui.settle();
            if (showsText(*table->cellAt(row), text)) {
                ui.tap(table->cellAt(row));
                return;
            }
        }
        ADD_FAILURE() << "No row " << text << '\n' << ui.dump();
    }

    static void expectPanesInPlace() {
        const ContentGeometry area{flow().contentView()->size()};
        ASSERT_TRUE(active()->view()->window());
        EXPECT_TRUE(active()->active());
        if (leftPane()) {
            EXPECT_EQ(leftPane()->view()->frame(), area.leftPane());
            EXPECT_EQ(active()->view()->frame(), area.rightPane());
        } else {
            EXPECT_EQ(active()->view()->frame(), active()->showFullTitle() ? area.belowTitleBand() : area.full());
        }
    }

    /// Each row's screen takes the place of the last beside the menu. A search covers both, and is left again.
    void expectRows(const std::vector<Step>& rows) {
        const ScreenPtr menu = leftPane();
        ASSERT_TRUE(menu);
        for (const auto& [row, screen] : rows) {
            SCOPED_TRACE(menu->title() + " > " + row);
            tapRow(menu, row);
            EXPECT_EQ(inFront(), screen);
            expectPanesInPlace();
            if (leftPane() != menu) {
                ui.tap(kBack);
            }
            ASSERT_EQ(flow().getParentOf(*active()), menu);
        }
    }

    /// Goes down step by step, turns the tablet, and comes up again through the same screens.
    void expectWayThereAndBack(const std::vector<Step>& steps) {
        std::vector<std::string> passed;
        for (const auto& [touch, screen] : steps) {
            passed.push_back(inFront());
            ui.waitFor(touch);
            ui.tap(touch);
            ASSERT_EQ(inFront(), screen) << touch;
        }
        ui.rotate();
        for (; !passed.empty(); passed.pop_back()) {
            SCOPED_TRACE("Back from " + inFront());
            expectPanesInPlace();
            ui.tap(leftPane() ? kBack : "fullTitleBackButton");
            ASSERT_EQ(inFront(), passed.back());
        }
        EXPECT_FALSE(flow().canGoBack());
        ui.rotate();
        expectPanesInPlace();
    }

    void expectEveryRootToTurn() {
        const Step roots[] = {
            {"gotoAction", "SetupHomeViewController"},         {"turnsAction", "ManeuverViewController_ipad"},
            {"listAction", "ManeuverListViewController_ipad"}, {"compassAction", "CompassViewController_ipad"},
            {"statusAction", "StatusViewController_ipad"},     {"settingsAction", "GeneralSettingsViewController"},
            {"findAction", "FindViewController_ipad"},         {"mapButton", kMap},
        };
        for (const auto& [item, screen] : roots) {
            SCOPED_TRACE(item);
            choose(item);
            EXPECT_FALSE(flow().topActiveController());
            for (int turn = 0; turn < 2; ++turn) {
                EXPECT_EQ(inFront(), screen);
                expectPanesInPlace();
                EXPECT_THAT(ui.truncatedTexts(), IsEmpty());
                ui.rotate();
            }
        }
    }
};

TEST_F(RealScreens, EveryRowOfGoToAndSettingsOpensItsScreen) {
    setHome();
    choose("gotoAction");
    expectRows({
        {"Address", "AddressViewController"},
        {"Home", kDestination},
        {"Recent", "RecentDestinationsViewController"},
        {"Frequent", "FrequentDestinationsViewController"},
        {"Favorites", "FavoriteDestinationsViewController"},
        {"Saved", "SavedDestinationsViewController"},
        {"Point on Map", kMap},
        {"Parking Spots", "ParkingSpotListViewController"},
        {"Intersection", "IntersectionViewController"},
        {"City", "CityNameViewController"},
        {"ZIP Code", "ZipCodeViewController"},
        {"Airports", kResultsMap},
        {"Emergency", kCategories},
        {"Points of Interest", kCategories},
        {"Latitude / Longitude", "LatLonSearchViewController"},
        {"Current Location", kDestination},
    });
    EXPECT_FALSE(ui.has(kBack));

    choose("gotoAction");
    tapRow(leftPane(), "Contacts");
    ui.tap("contactsCancelAction");
    EXPECT_EQ(rowsOf(leftPane())->selectedRow(), 0) << "The marked row is that of the pane, which is the home again";

    choose("settingsAction");
    expectRows({
        {"Driving & Traffic Options", "DrivingSettingsViewController"},
        {"Voice & Sound", "AudioSettingsViewController"},
        {"Map Settings", "MapSettingsViewController"},
        {"Help & Info", "HelpSettingsViewController"},
        {"Quorvel-ID", "GeneratedIdSettingsViewController"},
        {"Facebook", "ThirdPartySettingsViewController"},
        {"About", "AboutSettingsViewController"},
        {"General", "GeneralSettingsViewController"},
    });
    EXPECT_FALSE(ui.has(kBack));
}

TEST_F(RealScreens, EveryRowOfTheMenusAboveTheWheelOpensItsScreen) {
    setHome();
    ui.tap("Address");
    expectRows({
        {"Intersection", "IntersectionViewController"},
        {"City", "CityNameViewController"},
        {"ZIP Code", "ZipCodeViewController"},
        {"Address", "AddressViewController"},
    });
    ui.tap(kBack);

    ui.tap("Contacts");
    expectRows({
        {"Recent", "RecentDestinationsViewController"},
        {"Frequent", "FrequentDestinationsViewController"},
        {"Favorites", "FavoriteDestinationsViewController"},
        {"Saved", "SavedDestinationsViewController"},
        {"Home", kDestination},
    });

    ui.tap("Nav Choices");
    const ScreenPtr options = active();
    ui.tap("selectOriginButton");
    expectRows({
        {"Home", kDestination},
        {"Address", "AddressViewController"},
        {"Search", kResultsMap},
        {"Recent", "RecentDestinationsViewController"},
        {"Favorites", "FavoriteDestinationsViewController"},
        {"Saved", "SavedDestinationsViewController"},
        {"Point on Map", kMap},
        {"City", "CityNameViewController"},
        {"ZIP Code", "ZipCodeViewController"},
        {"Airports", kResultsMap},
        {"Browse", kCategories},
        {"Latitude / Longitude", "LatLonSearchViewController"},
        {"Current Location", kDestination},
    });
    ui.tap(kBack);
    EXPECT_EQ(active(), options);
}

TEST_F(RealScreens, GoHomeAsksWhereThatIsAndThenLeadsThere) {
    ui.tap("wheelHomeButton");
    EXPECT_EQ(inFront(), "SetupHomeViewController");
    EXPECT_FALSE(guidance().isGuidanceActive());

    setHome();
    choose("findAction");
    ui.tap("wheelHomeButton");
    ASSERT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
    EXPECT_TRUE(flow().activeControllerIsMainMap());
    EXPECT_TRUE(guidance().finalDestination()->isHome());
}

TEST_F(RealScreens, BackLeadsOutOfEveryDepth) {
    expectWayThereAndBack({{"Coffee", kResultsMap},
                           {kNext, kDestination},
                           {"Nav Choices", "NavigateOptionsViewController_ipad"},
                           {"selectOriginButton", kDestination}});
    ui.tap("Check-ins");
    EXPECT_EQ(inFront(), "DestinationCheckinViewController_ipad");
    ui.tap("Cancel");
    ASSERT_EQ(inFront(), "FindViewController_ipad") << "Declining to log in leads back";

    expectWayThereAndBack({{"Emergency", kCategories}, {"Hospitals", kResultsMap}});
    expectWayThereAndBack({{"Categories", kCategories}});
    expectWayThereAndBack({{"wheelTrafficButton", kMap}});

    choose("gotoAction");
    tapRow(leftPane(), "Point on Map");
    expectWayThereAndBack({{kNext, kDestination}, {"Nav Choices", "NavigateOptionsViewController_ipad"}});

    choose("settingsAction");
    tapRow(leftPane(), "Help & Info");
    expectWayThereAndBack({{"Report a Navigation Problem", "LogFileListViewController"}});
    tapRow(leftPane(), "About");
    expectWayThereAndBack({{"Read End-User License Agreement", "WebPageViewController"}});
}

TEST_F(RealScreens, TheMenusBesideTheMapAreDarkWithLightTextAtNight) {
    const auto lightness = [](KTUI::Color colour) { return (colour.red + colour.green + colour.blue) / 3; };
    struct Look {
        float strip;
        float lightestText;
        float darkestText;
        KTUI::Color ground;
    };
    // Of the strip of the first row that is not marked, of the lightest and the darkest text of the rows, and of the
    // table behind them.
    const auto lookOf = [&](const ScreenPtr& menu) {
        const auto table = rowsOf(menu);
        Look look{-1, 0, 1, table->backgroundColor()};
        for (const auto& cell : table->visibleCells<KTUI::TableCell>()) {
            if (look.strip < 0 && !cell->isSelected()) {
                look.strip = lightness(ui.pixel(cell->convertTo(KTUI::Point(cell->width() / 2, 4), nullptr)));
            }
            for (const auto& view : cell->contentView()->subviews()) {
                if (const auto label = std::dynamic_pointer_cast<KTUI::Label>(view)) {
                    look.lightestText = std::max(look.lightestText, lightness(label->textColor()));
                    look.darkestText = std::min(look.darkestText, lightness(label->textColor()));
                }
            }
        }
        return look;
    };
    const auto expectDay = [&](const ScreenPtr& menu) {
        const Look look = lookOf(menu);
        EXPECT_GT(look.strip, 0.8F);
        EXPECT_LT(look.lightestText, 0.2F);
        EXPECT_GT(lightness(look.ground), 0.8F);
    };
    const auto expectNight = [&](const ScreenPtr& menu) {
        const Look look = lookOf(menu);
        EXPECT_GE(look.strip, 0);
        EXPECT_LT(look.strip, 0.3F);
        EXPECT_GT(look.darkestText, 0.6F);
        EXPECT_EQ(look.ground, KTUI::Theme::kBackground);
    };
    const auto chooseMode = [&](const std::string& mode) {
        choose("settingsAction");
        tapRow(leftPane(), "Map Settings");
        ui.tap(mode);
        ui.settle();
    };

    choose("settingsAction");
    const ScreenPtr settings = leftPane();
    ASSERT_TRUE(settings);
    expectDay(settings);
    ui.screenshot("settings-menu-day");

    // The menu that is open turns dark with the map, and keeps its accent on the row whose screen is beside it.
    chooseMode("Night Mode");
    expectNight(settings);
    const auto table = rowsOf(settings);
    ASSERT_NE(table->selectedRow(), KTUI::TableView::kNoRow);
    const KTUI::Rect marked = table->rectForRow(table->selectedRow());
    EXPECT_EQ(ui.pixel(table->convertTo(KTUI::Point(marked.x + 1, marked.y + marked.height / 2), nullptr)),
              KTUI::Theme::kAccent);
    ui.screenshot("settings-menu-night");

    // One that opens at night is dark from its first row, and both are light again by day.
    choose("gotoAction");
    const ScreenPtr goTo = leftPane();
    ASSERT_TRUE(goTo);
    expectNight(goTo);
    ui.screenshot("goto-menu-night");
    chooseMode("Day Mode");
    expectDay(leftPane());
    choose("gotoAction");
    expectDay(leftPane());
}

TEST_F(RealScreens, EveryRootTurnsWithTheTablet) {
    expectEveryRootToTurn();
}

TEST_F(RealScreens, EveryRootTurnsDuringGuidance) {
    guide(attemptTo({destinationAt(Town::kShortTrip.to)}));
    ui.settle();
    expectEveryRootToTurn();
}

TEST_F(RealScreens, OnlyTheThreeGuidancePagesAreSwipedAndOnlyByAWholePage) {
    for (const char* item : {"findAction", "gotoAction", "compassAction", "settingsAction", "mapButton"}) {
        choose(item);
        EXPECT_FALSE(ui.has("swipeContainer")) << item;
    }
    choose("statusAction");
    ui.drag("swipeContainer", {-60, 0});
    EXPECT_EQ(tablet().stacks().active(), STACK_STATUS);
    for (const Stack page : {STACK_LIST, STACK_MANEUVER, STACK_STATUS}) {
        ui.swipe("swipeContainer", {300, 0});
        EXPECT_EQ(tablet().stacks().active(), page);
        expectPanesInPlace();
    }

    ui.waitUntil([] { return active()->view()->find("saveButton")->shared<KTUI::Button>()->isEnabled(); });
    ui.tap("saveButton");
    EXPECT_EQ(inFront(), "EditFavoriteViewController");
    EXPECT_FALSE(ui.has("swipeContainer"));
    EXPECT_FALSE(tablet().stacks().root(STACK_LIST)->visible());
    ui.tap("fullTitleBackButton");
    ui.swipe("swipeContainer", {-300, 0});
    EXPECT_EQ(tablet().stacks().active(), STACK_MANEUVER);

    // The menu over a page neither keeps the pages from being swiped nor ends up beneath them after a turn.
    ui.tap("menuButton");
    EXPECT_TRUE(ui.has("swipeContainer"));
    ui.rotate();
    EXPECT_TRUE(ui.has("swipeContainer"));
    ui.tap("listAction");
    EXPECT_EQ(tablet().stacks().active(), STACK_LIST);
}

TEST_F(RealScreens, TheExternalDisplayIsTakenUpOnAReturnAndGivenUpWhenUnplugged) {
    ui.application().setExternalScreenConnected(true);
    EXPECT_FALSE(flow().hasExternalDisplay());
    ui.application().enterBackground();
    ui.application().enterForeground();
    const ScreenPtr copy = flow().externalNavigationViewController();
    ASSERT_EQ(ScreenStacks::describe(copy), kMap);
    EXPECT_EQ(copy->view()->frame(), ui.application().externalWindow()->bounds());

    ui.application().setExternalScreenConnected(false);
    EXPECT_FALSE(flow().hasExternalDisplay());
    EXPECT_FALSE(copy->view()->window());
}

} // namespace
