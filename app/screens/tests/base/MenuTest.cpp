#include "KTCore/event/EventManager.h"
#include "app/screens/search/CategoryViewController.h"
#include "app/screens/search/NameDistanceCell.h"
#include "app/screens/search/NameIconCell.h"
#include "app/screens/tests/base/ScreenFixture.h"
#include "app/stores/AppEvents.h"

#include <gmock/gmock.h>

using namespace KTUI;
using testing::ElementsAre;
namespace SampleTown = Testing::SampleTown;

namespace {

class Menu : public CategoryViewController {
public:
    Menu() { m_wantsSplitScreenLayout = true; }
    void didSelectCategory(int tag) override { chosen.push_back(tag); }

    using CategoryViewController::m_tableView;
    std::vector<int> chosen;

protected:
    void viewDidLoad() override {
        CategoryViewController::viewDidLoad();
        addCategory("Home", "icon:home", 10);
        addCategory("Favorites", "icon:star", 20);
        addCategory("Cafés and Crêperies", "icon:local_cafe", 30);
        for (int number = 1; number <= 12; ++number) {
            addCategory("Category " + std::to_string(number), 30);
        }
    }
};

class Menus : public Testing::ScreenFixture {
protected:
    static std::string stripOf(const std::shared_ptr<TableCell>& cell) {
        return dynamic_cast<ImageView&>(*cell->backgroundView()).image().name();
    }
};

TEST_F(Menus, ATouchedRowReportsItsTagAndStaysMarkedBesideTheTabletsOtherPane) {
    start();
    const auto menu = push(std::make_shared<Menu>());
    ui.tap("Home");
    ui.tap("Favorites");
    ui.tap("Favorites");
    EXPECT_THAT(menu->chosen, ElementsAre(10, 20, 20));
    EXPECT_EQ(stripOf(menu->m_tableView->cellAt(0)), "list_strip_ipad");
    EXPECT_EQ(stripOf(menu->m_tableView->cellAt(1)), "list_strip_active_ipad");

    lookAt("menu", [&] {
        push(std::make_shared<Menu>());
        ui.tap("Favorites");
    });
}

TEST_F(Menus, APendingSelectionIsUsedOnce) {
    start();
    const auto menu = push(std::make_shared<Menu>());
    const auto selectionOnAppearing = [&] {
        menu->setActive(false);
        menu->setActive(true);
        return menu->m_tableView->selectedRow();
    };
    EXPECT_EQ(selectionOnAppearing(), TableView::kNoRow);
    menu->setTagToSelect(30);
    EXPECT_EQ(selectionOnAppearing(), 2);
    menu->selectRowWithTag(10);
    EXPECT_EQ(selectionOnAppearing(), 0);
    menu->setTagToSelect(99);
    EXPECT_EQ(selectionOnAppearing(), 0);
    menu->setListItemToSelect(1);
    EXPECT_EQ(selectionOnAppearing(), 1);
    menu->setListItemToSelect(Menu::kClearSelection);
    EXPECT_EQ(selectionOnAppearing(), TableView::kNoRow);
    EXPECT_TRUE(menu->chosen.empty());
}

TEST_F(Menus, AResetScrollsToTheTopAndARootMenuKeepsClearOfTheCorners) {
    startPhone();
    stackFlow().stack.clear();
    const auto menu = push(std::make_shared<Menu>());
    ui.tap("Category 12");
    KTCore::EventManager::broadcastEvent(EVENT_USER_DATA_RESET);
    EXPECT_EQ(menu->m_tableView->contentOffset().y, 0);
    EXPECT_EQ(menu->m_tableView->selectedRow(), 14);

    EXPECT_EQ(ui.find("Home")->frame(), Rect(56, 0, 234, 48));
    EXPECT_EQ(ui.find("Category 1")->frame().x, 10);
    ui.rotate();
    EXPECT_EQ(ui.find("Home")->frame().x, 96);
}

TEST_F(Menus, APlacesRowShowsTheBestItKnowsAndNothingOfThePlaceBefore) {
    startPhone();
    const auto row = ui.show(std::make_shared<NameDistanceCell>());
    row->setShowSecondLine(true);
    row->setDestination(destinationAt(SampleTown::kAccentedCafe));
    row->snapHeading(0);
    EXPECT_THAT(ui.texts(), ElementsAre("Café Marée", "162 7th Avenue", testing::EndsWith(" mi")));
    ui.screenshot("place-row", 2);

    row->setDestination(destinationAt(SampleTown::kHouse));
    EXPECT_THAT(ui.texts(), ElementsAre("415 Cedar Street", testing::HasSubstr("Port Alder"), testing::_));
    row->setDestination(destinationAt(SampleTown::kCrossing));
    row->setDestination(nullptr);
    EXPECT_THAT(ui.texts(), ElementsAre("36.9733, -122.03", testing::_));

    row->setDeleteAction([] {});
    EXPECT_THAT(ui.texts(), ElementsAre("36.9733, -122.03", "Delete"));
}

TEST_F(Menus, TheArrowOfARowIsHeavierAtItsTip) {
    // The eye takes the heavy end of a small arrow for its head; a head with its weight at the back is read reversed.
    const Bitmap arrow = Image::named("results_direction_arrow.png").bitmap();
    double ink = 0;
    double inkTimesRow = 0;
    int top = arrow.height;
    int bottom = 0;
    for (int y = 0; y < arrow.height; ++y) {
        for (int x = 0; x < arrow.width; ++x) {
            const double alpha = arrow.alphaAt(x, y) / 255.0;
            ink += alpha;
            inkTimesRow += alpha * (y + 0.5);
            if (alpha > 0.5) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    ASSERT_GT(ink, 0);
    EXPECT_LT(inkTimesRow / ink, (top + bottom) / 2.0);
}

TEST_F(Menus, TheArrowPointsAtThePlaceAsTheDeviceTurns) {
    start();
    const auto arrow = std::make_shared<DirectionArrow>();
    const ViewPtr picture = arrow->subviews().front();
    arrow->setPoint(destinationAt(SampleTown::kCrossing)->getPoint());
    EXPECT_TRUE(picture->isHidden());

    // The crossing lies due west.
    arrow->setHeading(0, true);
    EXPECT_NEAR(picture->transform().apply(Point(0, -1)).x, -1, 0.01);
    arrow->setHeading(std::numbers::pi, true);
    EXPECT_NEAR(picture->transform().apply(Point(0, -1)).x, 1, 0.01);
}

} // namespace
