#include "KTUI/Label.h"
#include "KTUI/Theme.h"
#include "app/screens/search/NameDistanceCell.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/tests/destination/DestinationFixture.h"

namespace Testing {
namespace {

using namespace testing;

class StoredDestinations : public DestinationFixture {
protected:
    static Destination* keep(const SampleTown::Site& site, int uses) {
        Destination* destination = store().findOrAddDestination(destinationAt(site));
        destination->setSaved(true);
        for (int use = 0; use < uses; ++use) {
            destination->touch();
        }
        return destination;
    }

    std::vector<std::string> rows() {
        std::vector<std::string> names;
        const auto table = std::dynamic_pointer_cast<KTUI::TableView>(active()->view()->find("tableView"));
        for (const auto& cell : table->visibleCells<NameDistanceCell>()) {
            names.push_back(cell->getName());
        }
        return names;
    }

    /// The texts of the rows that look chosen, in every list of the window.
    std::vector<std::string> markedRows() {
        std::vector<std::string> marked;
        const std::function<void(const KTUI::View&, std::string&)> textsIn = [&](const KTUI::View& view,
                                                                                 std::string& text) {
            text += view.shownText();
            for (const KTUI::ViewPtr& subview : view.subviews()) {
                textsIn(*subview, text);
            }
        };
        const std::function<void(const KTUI::View&)> walk = [&](const KTUI::View& view) {
            if (const auto* cell = dynamic_cast<const KTUI::TableCell*>(&view);
                cell && view.isShowing() && cell->isHighlighted()) {
                textsIn(view, marked.emplace_back());
            }
            for (const KTUI::ViewPtr& subview : view.subviews()) {
                walk(*subview);
            }
        };
        walk(ui.window());
        return marked;
    }

    /// Two saved places, the cafe used the given number of times, and the first way to choose a place marked by the
    /// keys in the other pane.
    void markTheFirstWayWithTheKeys(int cafeUses) {
        keep(SampleTown::kCafe, cafeUses);
        keep(SampleTown::kMuseum, 1);
        goTo("Saved");
        ui.press(KTUI::Key::Down);
        ASSERT_THAT(markedRows(), ElementsAre("Point on Map"));
    }

    void deleteRow(const std::string& name) {
        ui.swipe(name, {-120, 0});
        ui.tap("Delete");
    }
};

TEST_F(StoredDestinations, SavesAndRenamesOnDoneOnly) {
    open(destinationAt(SampleTown::kCafe));
    ui.tap("Save");
    EXPECT_EQ(active()->title(), "Save Destination");
    ui.fill("nameField", "Discarded");
    ui.tap("Back");
    EXPECT_EQ(ui.text("name"), SampleTown::kCafe.name);
    EXPECT_FALSE(shownDestination()->isSaved());

    ui.tap("Save");
    ui.fill("nameField", kLongName);
    ui.tap("phoneClearButton");
    ui.tap("favoriteButton");
    screenshotBothWays("destination-edit");
    ui.tap("Done");
    EXPECT_EQ(ui.text("name"), kLongName);
    EXPECT_FALSE(ui.has("phoneButton"));
    EXPECT_THAT(storedText(), HasSubstr("Éléonore"));
    screenshotBothWays("destination-favorite");

    // Having been edited does not make this the start of choosing a home.
    push<DestinationFullViewController>(destinationAt(SampleTown::kHouse));
    EXPECT_TRUE(ui.has("Save"));

    restart();
    goTo("Favorites");
    ui.tap(kLongName);
    ui.tap("Edit");
    ui.tap("nameClearButton");
    ui.tap("savedButton");
    ui.tap("Done");
    EXPECT_STREQ(shownDestination()->getName(), kLongName);
    EXPECT_TRUE(shownDestination()->isFavorite());
    EXPECT_FALSE(shownDestination()->isSaved());
}

TEST_F(StoredDestinations, ListsSortFollowTheStoreAndDeleteForGood) {
    using namespace SampleTown;
    keep(kMuseum, 3);
    advance(2000);
    keep(kGasStation, 1);
    advance(2000);
    keep(kCafe, 0)->setParkingSpot(true);

    goTo("Saved");
    screenshotBothWays("destination-list");
    const std::pair<const char*, std::vector<std::string>> orders[] = {
        {"Most Used", {kMuseum.name, kGasStation.name, kCafe.name}},
        {"Name", {kGasStation.name, kCafe.name, kMuseum.name}},
        {"Distance", {kCafe.name, kGasStation.name, kMuseum.name}},
        {"Last Used", {kCafe.name, kGasStation.name, kMuseum.name}},
    };
    for (const auto& [title, names] : orders) {
        EXPECT_EQ(ui.text("sortButton"), title);
        EXPECT_EQ(rows(), names) << title;
        ui.tap("sortButton");
    }
    ui.tap("sortButton");
    keep(kPizzeria, 0);
    EXPECT_THAT(rows(), ElementsAre(kGasStation.name, kCafe.name, kPizzeria.name, kMuseum.name));
    deleteRow(kGasStation.name);
    EXPECT_THAT(storedText(), AllOf(HasSubstr("Museum"), Not(HasSubstr("Alder Gas"))));

    restart();
    goTo("Recent");
    EXPECT_THAT(rows(), SizeIs(3));
    goTo("Frequent");
    EXPECT_THAT(rows(), ElementsAre(kMuseum.name));
    goTo("Parking Spots");
    EXPECT_TRUE(ui.has(kCafe.streetLine));
    EXPECT_FALSE(ui.has("emptyLabel"));
    deleteRow(kCafe.name);
    EXPECT_TRUE(ui.has("No parking spots yet"));
    screenshotBothWays("destination-list-empty");
}

TEST_F(StoredDestinations, ARowMarkedByTheKeysLetsGoWhenTheOtherPaneIsClicked) {
    ASSERT_NO_FATAL_FAILURE(markTheFirstWayWithTheKeys(1));
    ui.tap(SampleTown::kCafe.name);
    EXPECT_THAT(markedRows(), IsEmpty()) << "the way chosen by the keys still looks chosen beside the place";
}

TEST_F(StoredDestinations, TheArrowKeysGoToTheListOfThePaneThatTabReached) {
    ASSERT_NO_FATAL_FAILURE(markTheFirstWayWithTheKeys(2));
    const auto sortButton = ui.find<KTUI::Button>("sortButton");
    for (int tab = 0; tab < 40 && ui.window().focusedControl() != sortButton.get(); ++tab) {
        ui.press(KTUI::Key::Tab);
    }
    ASSERT_EQ(ui.window().focusedControl(), sortButton.get());
    ui.press(KTUI::Key::Down);
    ASSERT_THAT(markedRows(), ElementsAre(HasSubstr(SampleTown::kCafe.name)))
        << "the keys still walk the ways to choose a place while the list of places has the focus";
    ui.press(KTUI::Key::Down);
    ASSERT_THAT(markedRows(), ElementsAre(HasSubstr(SampleTown::kMuseum.name)));
    ui.press(KTUI::Key::Return);
    EXPECT_EQ(ui.text("name"), SampleTown::kMuseum.name);
}

TEST_F(StoredDestinations, RemovesTheMarkedStopsFromTheRoute) {
    using namespace SampleTown;
    guide(attemptTo({destinationAt(kAccentedCafe), destinationAt(kMuseum), destinationAt(kOFallonHouse)}));
    const auto mark = [this](const char* name) {
        const auto label = ui.find(name);
        ui.tapAt(label->convertTo(label->bounds().center(), nullptr));
    };
    guidance().editRoute();
    ui.settle();
    EXPECT_FALSE(ui.find<KTUI::Button>("deleteButton")->isEnabled());
    mark(kMuseum.name);
    flow().activeController()->backAction();
    ui.settle();

    guidance().editRoute();
    ui.settle();
    mark(kAccentedCafe.name);
    screenshotBothWays("destination-stops");
    ui.tap("deleteButton");
    ui.waitUntil([] { return guidance().copyRemainingDestinationsList().getCount() == 1; });
    EXPECT_STREQ(guidance().copyRemainingDestinationsList().first()->getName(), kMuseum.name);
    EXPECT_FALSE(ui.has("deleteButton"));
}

TEST_F(StoredDestinations, AnEmptyListAndItsNotesAreDarkAtNightAndAsBeforeByDay) {
    goTo("Favorites");
    const auto table = ui.find<KTUI::TableView>("tableView");
    const auto heading = ui.find<KTUI::Label>("emptyLabel");
    const auto message = ui.find<KTUI::Label>("emptyMessage");
    const auto dayLook = std::tuple(table->backgroundColor(), heading->textColor(), message->textColor());
    ASSERT_GT(std::get<0>(dayLook).red, 0.8F);

    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_ON);
    ui.settle();
    EXPECT_EQ(table->backgroundColor(), KTUI::Theme::kBackground);
    EXPECT_EQ(heading->textColor(), KTUI::Theme::kText);
    EXPECT_EQ(message->textColor(), KTUI::Theme::kSecondaryText);
    ui.screenshot("destination-list-empty-night");

    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_OFF);
    ui.settle();
    EXPECT_EQ(std::tuple(table->backgroundColor(), heading->textColor(), message->textColor()), dayLook);
}

} // namespace
} // namespace Testing
