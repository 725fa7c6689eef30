#include "app/core/UsageEvents.h"
#include "app/phone/map/MapViewController.h"
#include "app/phone/menus/FindViewController.h"
#include "app/phone/menus/GoToViewController.h"
#include "app/phone/tests/edition/PhoneFixture.h"
#include "app/screens/destination/DestinationFullViewController.h"
#include "app/services/OnlineServices.h"
#include "app/stores/PrefsManager.h"

#include "KTUI/Button.h"
#include "KTUI/Label.h"
#include "KTUI/TableCell.h"
#include "KTUI/TableView.h"

namespace Testing {
namespace {

using namespace SampleTown;
using Phone = PhoneFixture;

TEST_F(Phone, TheMenuLiesOverAScreenAndLeadsToTheStacks) {
    startByDay();
    look("menu-find");
    ui.tap("Address");
    ui.tap("menuButton");
    EXPECT_FALSE(ui.has("titleBackButton"));
    EXPECT_FALSE(ui.has("Resume Navigation"));
    look("menu-main");
    ui.tap("menuButton");
    EXPECT_TRUE(flow().canGoBack());
    ui.tap("titleBackButton");
    EXPECT_TRUE(active<FindViewController>());

    chooseFromMenu("Settings");
    look("menu-settings");
    chooseFromMenu("Go To");
    look("menu-goto");
    ui.rotate();
    ui.tap("City");
    ui.tap("Back");
    ui.tap("mapButton");
    EXPECT_TRUE(flow().activeControllerIsMainMap());
    ui.rotate();
    look("map");

    restart();
    EXPECT_TRUE(flow().activeControllerIsMainMap());
    ui.tap("mapButton");
    EXPECT_TRUE(active<FindViewController>());
}

TEST_F(Phone, TheFindListFillsAWindowOfAnotherShape) {
    startByDay();
    ui.rotate();
    // A desktop window as wide as a monitor of 16:10, and then one wider still.
    for (const KTUI::Size size : {KTUI::Size(512, 320), KTUI::Size(569, 320)}) {
        ASSERT_TRUE(ui.window().resize(size));
        ui.settle();
        const KTUI::ViewPtr list = ui.find("tableView");
        EXPECT_EQ(list->convertTo(list->bounds(), nullptr).right(), size.width) << size.width;
    }
}

TEST_F(Phone, TheListsFollowTheSettingAndTheSunWithoutAMapToWatchThem) {
    // Of the text of the first row, from 0 for black to 1 for white.
    const auto textLightness = [this] {
        for (const KTUI::ViewPtr& view : ui.find<KTUI::TableView>("tableView")->cellAt(0)->contentView()->subviews()) {
            if (const auto label = std::dynamic_pointer_cast<KTUI::Label>(view)) {
                const KTUI::Color colour = label->textColor();
                return (colour.red + colour.green + colour.blue) / 3;
            }
        }
        return 0.5F;
    };
    // The Find list is up, and no map is ever shown.
    startByDay();
    ASSERT_TRUE(active<FindViewController>());
    EXPECT_LT(textLightness(), 0.2F);
    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_ON);
    ui.settle();
    EXPECT_GT(textLightness(), 0.8F);

    // The clock starts before dawn here, so automatic mode keeps the night until sunrise.
    chooseFromMenu("Settings");
    ui.tap("Map Settings");
    ui.tap("Auto Mode");
    ui.tap("titleBackButton");
    EXPECT_GT(textLightness(), 0.8F);
    for (int minute = 0; minute < 120 && textLightness() > 0.5F; ++minute) {
        advance(60 * 1000);
        ui.settle();
    }
    EXPECT_LT(textLightness(), 0.2F);
    EXPECT_FALSE(flow().activeControllerIsMainMap());
}

TEST_F(Phone, OfScreensAskedForDuringASlideOnlyTheLastBecomesActive) {
    startByDay();
    const ScreenPtr find = active();
    flow().openCityNameSearch();
    const ScreenPtr passed = active();
    flow().openZipCodeSearch();
    flow().selectGoTo();
    ui.settle();
    EXPECT_TRUE(active<GoToViewController>()->active());
    EXPECT_EQ(active()->view()->frame(), flow().contentView()->bounds());
    EXPECT_EQ(flow().contentView()->subviews().size(), 1U);
    EXPECT_FALSE(find->visible() || passed->visible());
}

TEST_F(Phone, KeepsTheOrientationThatTheUserLocked) {
    startByDay();
    chooseFromMenu("Settings");
    ui.tap("General");
    ui.tap("Landscape");
    EXPECT_TRUE(flow().isLandscape());
    ui.rotate();
    EXPECT_TRUE(flow().isLandscape());
    restart();
    EXPECT_TRUE(flow().isLandscape());

    ui.tap("General");
    ui.tap("Portrait");
    EXPECT_FALSE(flow().isLandscape());
    ui.tap("Auto");
    ui.rotate();
    EXPECT_TRUE(flow().isLandscape());
}

TEST_F(Phone, HeldSidewaysTheCornerButtonsStandApartFromTheMenuRowsByDayAndAtNight) {
    // Less than this between two grounds, and the eye takes them for one.
    constexpr float kLeastVisibleStep = 0.04F;
    startByDay();
    ui.rotate();
    for (const int mode : {NIGHT_MODE_OFF, NIGHT_MODE_ON}) {
        SCOPED_TRACE(mode == NIGHT_MODE_ON ? "night" : "day");
        PrefsManager::set(PrefIntegerName::NightMode, mode);
        ui.tap("menuButton");
        shoot(std::string("phone-menu-corners-") + (mode == NIGHT_MODE_ON ? "night" : "day"));
        const KTUI::ViewPtr menu = ui.find("menuButton");
        const KTUI::ViewPtr map = ui.find("mapButton");
        const KTUI::Rect left = menu->convertTo(menu->bounds(), nullptr);
        const KTUI::Rect right = map->convertTo(map->bounds(), nullptr);
        // The first row runs between the two, under the same top edge.
        const KTUI::Point inLeft{left.x + 2, left.y + 2};
        const KTUI::Point inRight{right.right() - 2, right.y + 2};
        const KTUI::Point inRow{left.right() + 2, left.y + 2};
        EXPECT_GT(difference(ui.pixel(inLeft), ui.pixel(inRow)), kLeastVisibleStep);
        EXPECT_GT(difference(ui.pixel(inRight), ui.pixel(inRow)), kLeastVisibleStep);
        ui.tap("menuButton");
    }
}

class PhoneUsage : public PhoneFixture {
protected:
    struct ListeningServices : OnlineServices {
        void logEvent(int event) override { events.push_back(event); }
        std::vector<int> events;
    };

    AppDelegate::Parts makeParts() override {
        AppDelegate::Parts parts = PhoneFixture::makeParts();
        parts.services = std::make_unique<ListeningServices>();
        return parts;
    }
    static std::vector<int>& events() { return dynamic_cast<ListeningServices&>(app().services()).events; }
};

TEST_F(PhoneUsage, IsReportedAsTheUserGoes) {
    startByDay();
    events().clear();
    ui.tap("mapButton");
    ui.tap("mapButton");
    chooseFromMenu("Go To");
    ui.tap("Address");
    ui.fill("cityText", kCity);
    ui.fill("streetText", "415 Cedar Street\n");
    EXPECT_THAT(events(), testing::ElementsAre(USAGE_EVENT_MAP, USAGE_EVENT_MENU, USAGE_EVENT_GOTO, USAGE_EVENT_ADDRESS,
                                               USAGE_EVENT_ADDR_RESULTS));
}

TEST_F(Phone, ChoosesAHomeAndComesBackToIt) {
    startByDay();
    chooseFromMenu("Go To");
    ui.tap("Home");
    ui.tap("Current Location");
    ASSERT_TRUE(ui.waitFor("Save as Home"));
    ui.tap("Save as Home");
    ASSERT_TRUE(active<DestinationFullViewController>());
    EXPECT_TRUE(active<DestinationFullViewController>()->destination()->isHome());
    ui.tap("titleBackButton");
    EXPECT_TRUE(active<GoToViewController>());
}

TEST_F(Phone, EscapeGoesBackUprightAndOnItsSide) {
    startByDay();
    chooseFromMenu("Go To");
    for (const bool isOnItsSide : {false, true}) {
        SCOPED_TRACE(isOnItsSide);
        if (isOnItsSide) {
            ui.rotate();
        }
        ui.tap("Favorites");
        ASSERT_FALSE(active<GoToViewController>());
        ui.press(KTUI::Key::Escape);
        EXPECT_TRUE(active<GoToViewController>());
    }
}

TEST_F(Phone, TheMenuOpenedFromTheKeysTakesThemAndGivesThemBackToItsButton) {
    startByDay();
    const auto menuButton = ui.find<KTUI::Button>("menuButton");
    const auto openByKeys = [&] {
        ui.window().focusControl(menuButton);
        ui.press(KTUI::Key::Return);
        ui.settle();
        EXPECT_TRUE(flow().topActiveController());
    };

    openByKeys();
    const KTUI::TableView* rows = KTUI::TableView::keyMarkHolder();
    ASSERT_TRUE(rows) << "The arrows and Return go on in the menu";
    EXPECT_TRUE(rows->isDescendantOf(flow().topActiveController()->view().get()));
    ui.press(KTUI::Key::Escape);
    ui.settle();
    EXPECT_FALSE(flow().topActiveController());
    EXPECT_EQ(ui.window().focusedControl(), menuButton.get()) << "Escape";

    openByKeys();
    ui.press(KTUI::Key::Down);
    ui.press(KTUI::Key::Return);
    ui.settle();
    EXPECT_EQ(ui.window().focusedControl(), menuButton.get()) << "The row of the screen beneath";

    openByKeys();
    ui.press(KTUI::Key::Down);
    ui.press(KTUI::Key::Down);
    ui.press(KTUI::Key::Return);
    ui.settle();
    EXPECT_FALSE(flow().topActiveController());
    EXPECT_TRUE(active<GoToViewController>());
    EXPECT_FALSE(ui.window().focusedControl()) << "Another screen starts from its own first stop";

    ui.tap("menuButton");
    ui.press(KTUI::Key::Escape);
    ui.settle();
    EXPECT_FALSE(flow().topActiveController());
    EXPECT_FALSE(ui.window().focusedControl()) << "The keys never had it";
}

TEST_F(Phone, TheStopQuestionAskedFromTheMenuByKeysGivesThemBackToItsButton) {
    startByDay();
    setOut(attemptTo({destinationAt(kMuseum)}));
    driveFor(1);
    ASSERT_TRUE(guidance().isGuidanceRealtime()) << "only a trip under way asks first";
    const auto menuButton = ui.find<KTUI::Button>("menuButton");
    ui.window().focusControl(menuButton);
    ui.press(KTUI::Key::Return);
    ui.settle();
    // Map, Find, Go To, Status and Settings lie above it.
    constexpr int kRowsAboveStop = 5;
    for (int row = 0; row < kRowsAboveStop; ++row) {
        ui.press(KTUI::Key::Down);
    }
    ui.press(KTUI::Key::Return);
    ui.settle();
    ASSERT_TRUE(ui.has("Stop Nav"));
    // The map takes the whole screen after a while with nothing done, but not while the driver reads the question.
    driveFor(static_cast<int>(MapViewController::kExpandSeconds) + 1);
    ui.press(KTUI::Key::Tab);
    ui.press(KTUI::Key::Escape);
    ui.settle();
    EXPECT_TRUE(guidance().isGuidanceActive());
    EXPECT_FALSE(ui.has("Stop Nav"));
    EXPECT_EQ(ui.window().focusedControl(), menuButton.get());
}

TEST_F(Phone, OpensALinkedPlaceAboveTheGoToMenu) {
    startByDay();
    flow().openDestinationWithGeoPointSearch(kHouse.point.as<KTNav::GeoPoint>(), "Grandma", true);
    ASSERT_TRUE(ui.waitFor("Grandma"));
    ui.settle();
    EXPECT_TRUE(active<DestinationFullViewController>()->destination()->isManaged());
    ui.tap("titleBackButton");
    EXPECT_TRUE(active<GoToViewController>());
}

} // namespace
} // namespace Testing
