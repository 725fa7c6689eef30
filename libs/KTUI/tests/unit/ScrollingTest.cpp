#include "KTUI/tests/unit/ToolkitFixture.h"

namespace {

using namespace KTUI;
using testing::ElementsAre;
using testing::IsEmpty;

class Scrolling : public Testing::ToolkitFixture {
protected:
    Scrolling() {
        scroll->setName("scroll");
        scroll->onWillBeginDragging = note("drag");
        scroll->onDidEndDragging = noteNumber("lift");
        scroll->onDidEndDecelerating = note("rest");
    }

    std::shared_ptr<ScrollView> scroll = ui.show(std::make_shared<ScrollView>());
};

TEST_F(Scrolling, ContentFollowsCoastsAndSpringsBack) {
    scroll->setContentSize({320, 2000});
    ui.drag("scroll", {30, -100});
    EXPECT_EQ(scroll->contentOffset(), Point(0, 100));
    EXPECT_THAT(takeEvents(), ElementsAre("drag", "lift 0"));

    ui.swipe("scroll", {0, -100});
    EXPECT_GT(scroll->contentOffset().y, 400);
    EXPECT_THAT(takeEvents(), ElementsAre("drag", "lift 1", "rest"));

    ui.wheel("scroll", -5000);
    EXPECT_EQ(scroll->contentOffset(), Point());
    float offsetAtLift = 0;
    scroll->onDidEndDragging = [&](bool) { offsetAtLift = scroll->contentOffset().y; };
    ui.drag("scroll", {0, 100});
    EXPECT_LT(offsetAtLift, 0);
    EXPECT_EQ(scroll->contentOffset(), Point());
}

TEST_F(Scrolling, PagesRestExactlyAndAListInsideKeepsItsOwnAxis) {
    scroll->setPagingEnabled(true);
    scroll->setContentSize({960, 480});
    const auto list = scroll->add<ScrollView>(Rect(0, 0, 320, 480));
    list->setContentSize({320, 2000});

    ui.drag("scroll", {0, -100});
    EXPECT_EQ(list->contentOffset().y, 100);
    EXPECT_THAT(events, IsEmpty());
    ui.drag("scroll", {-100, 0});
    EXPECT_EQ(scroll->contentOffset().x, 0);
    EXPECT_THAT(events, ElementsAre("drag", "lift 1", "rest"));
    ui.swipe("scroll", {-100, 0});
    EXPECT_EQ(scroll->contentOffset().x, 320);
    ui.wheel("scroll", 60);
    ui.swipe("scroll", {-150, 0});
    EXPECT_EQ(scroll->contentOffset().x, 640);
}

class Table : public Testing::ToolkitFixture {
protected:
    Table() {
        for (int row = 0; row < 1000; ++row) {
            rows.push_back("Row " + std::to_string(row));
        }
        table->setName("table");
        table->rowCount = [this] { return static_cast<int>(rows.size()); };
        table->cellForRow = [this](int row) {
            const auto cell = table->dequeue("row");
            cell->textLabel()->setText(rows.at(row));
            cellsSeen.insert(cell.get());
            return cell;
        };
        table->onSelectRow = noteNumber("select");
        table->onDeselectRow = noteNumber("deselect");
        table->reloadData();
    }

    std::vector<std::string> rows;
    std::set<const TableCell*> cellsSeen;
    std::shared_ptr<TableView> table = ui.show(std::make_shared<TableView>());
};

TEST_F(Table, CellsAreReusedAndRowsThatVanishAreNeverAskedFor) {
    table->setHeaderView(std::make_shared<View>(Rect(0, 0, 0, 40)));
    ui.tap("Row 500");
    EXPECT_THAT(events, ElementsAre("select 500"));
    EXPECT_LE(cellsSeen.size(), 13);
    table->scrollToRow(100, ScrollPosition::Top);
    EXPECT_EQ(table->contentOffset().y, 4440);
    EXPECT_EQ(table->visibleRows().front(), 100);

    rows.resize(2);
    ui.drag("table", {0, -100});
    EXPECT_THAT(ui.texts(), ElementsAre("Row 0", "Row 1"));
    EXPECT_EQ(table->selectedRow(), TableView::kNoRow);

    // A marked row goes with the rows it was among, though no touch took the mark away.
    ui.press(Key::Up);
    for (const std::size_t count : {1, 1000}) {
        rows.resize(count);
        table->setNeedsLayout();
        ui.press(Key::Return);
    }
    EXPECT_THAT(events, ElementsAre("select 500"));
}

TEST_F(Table, SelectionObeysVetoesAndIsSilentFromCode) {
    table->shouldSelectRow = [](int row) { return row != 2; };
    table->shouldDeselectRow = [](int row) { return row != 3; };
    table->selectRow(0);
    for (const char* row : {"Row 1", "Row 1", "Row 2", "Row 3", "Row 4"}) {
        ui.tap(row);
    }
    ui.drag("Row 3", {0, -50});
    EXPECT_THAT(events, ElementsAre("deselect 0", "select 1", "select 1", "deselect 1", "select 3"));
    EXPECT_TRUE(table->cellAt(3)->isSelected());
    EXPECT_FALSE(table->cellAt(3)->isHighlighted());
}

TEST_F(Table, ATapOnACoastingListOnlyStopsIt) {
    for (const float y : {400, 350, 300, 250}) {
        ui.window().sendTouch(1,
                              y == 400   ? TouchPhase::Began
                              : y == 250 ? TouchPhase::Ended
                                         : TouchPhase::Moved,
                              {100, y});
        advance(16);
    }
    ASSERT_TRUE(table->isDecelerating());
    const Point caught = table->contentOffset();
    ui.tapAt({100, 100});
    EXPECT_EQ(table->contentOffset(), caught);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Table, ASwipeOffersDeletingOnlyWhereThatIsPossible) {
    ui.swipe("Row 1", {-80, 0});
    EXPECT_FALSE(ui.has("Delete"));

    table->onDeleteRow = [this](int row) {
        rows.erase(rows.begin() + row);
        table->deleteRow(row);
    };
    ui.swipe("Row 1", {-80, 0});
    ui.tapAt({100, 300});
    EXPECT_FALSE(ui.has("Delete"));
    EXPECT_THAT(events, IsEmpty());
    // Nor does a row that the arrow keys marked meanwhile take that tap.
    ui.swipe("Row 1", {-80, 0});
    ui.press(Key::Down);
    ui.tapAt({100, 300});
    EXPECT_FALSE(ui.has("Delete"));
    EXPECT_THAT(events, IsEmpty());
    EXPECT_FALSE(table->cellAt(0)->isHighlighted());

    table->selectRow(2);
    ui.swipe("Row 1", {80, 0});
    ui.tap("Delete");
    EXPECT_FALSE(ui.has("Row 1"));
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(table->cellAt(1)->textLabel()->text(), "Row 2");
}

TEST_F(Table, TheArrowKeysMarkARowThatReturnTaps) {
    // With nothing marked, Return is left to the window's buttons.
    ui.press(Key::Return);
    EXPECT_THAT(events, IsEmpty());

    for (const Key key : {Key::Down, Key::Down, Key::Down, Key::Up}) {
        ui.press(key);
    }
    EXPECT_TRUE(table->cellAt(1)->isHighlighted());
    EXPECT_TRUE(table->cellAt(1)->isRinged()) << "Plain beside the rings of the controls, by day and at night";
    EXPECT_FALSE(table->cellAt(2)->isHighlighted());
    ui.press(Key::Return);
    EXPECT_THAT(events, ElementsAre("select 1"));
    EXPECT_FALSE(table->cellAt(1)->isHighlighted());

    // On the chosen row the mark is the ring alone, so that the row still looks chosen; a choice made elsewhere moves
    // it.
    table->takeKeyMark();
    const auto looks = [&](int row) {
        const TableCell& cell = *table->cellAt(row);
        return std::tuple(cell.isSelected(), cell.isHighlighted(), cell.isRinged());
    };
    EXPECT_EQ(looks(1), std::tuple(true, false, true));
    table->selectRow(0);
    EXPECT_EQ(looks(1), std::tuple(false, true, true));
    table->selectRow(1);
    EXPECT_EQ(looks(1), std::tuple(true, false, true));
    table->dropKeyMark();
    EXPECT_EQ(looks(1), std::tuple(true, false, false));

    // The mark starts beside the selection, and from the end going up; the list scrolls to show it.
    ui.press(Key::Down);
    EXPECT_TRUE(table->cellAt(2)->isHighlighted());
    table->reloadData();
    ui.press(Key::Up);
    EXPECT_EQ(table->visibleRows().back(), 999);
    EXPECT_TRUE(table->cellAt(999)->isHighlighted());
    // A touch takes the mark away, so Return taps nothing more.
    ui.tap(table->cellAt(998));
    ui.press(Key::Return);
    EXPECT_THAT(events, ElementsAre("select 1", "select 998"));
    EXPECT_FALSE(table->cellAt(999)->isHighlighted());

    // So does a click anywhere else, such as on a button beside the list, which would leave two rows looking chosen.
    table->setFrame({0, 0, 200, 480});
    const auto beside = ui.window().add<Button>(Rect(220, 100, 90, 44));
    beside->setTitle("Beside");
    ui.press(Key::Down);
    ASSERT_TRUE(table->cellAt(999)->isHighlighted());
    ui.tap("Beside");
    EXPECT_FALSE(table->cellAt(999)->isHighlighted());
    ui.press(Key::Return);
    EXPECT_THAT(events, ElementsAre("select 1", "select 998"));
}

} // namespace
