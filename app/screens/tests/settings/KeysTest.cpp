#include "app/flow/FlowControllerBase.h"
#include "app/screens/settings/AudioSettingsViewController.h"
#include "app/screens/settings/DrivingSettingsViewController.h"
#include "app/screens/settings/GeneralSettingsViewController.h"
#include "app/screens/tests/settings/SettingsFixture.h"

#include <optional>

namespace Testing {
namespace {

class SettingsByKeys : public SettingsFixture {
protected:
    static Stack frontStack() { return flowController().stacks().active(); }

    /// The list that a row of the settings' menu lies in.
    KTUI::TableView* menuWith(const std::string& row) {
        for (KTUI::View* view = ui.find(row).get(); view; view = view->superview()) {
            if (auto* list = dynamic_cast<KTUI::TableView*>(view)) {
                return list;
            }
        }
        return nullptr;
    }

    /// The row that the arrows' mark stands on in `list`, or none.
    static int markedRow(KTUI::TableView& list) {
        if (KTUI::TableView::keyMarkHolder() != &list) {
            return KTUI::TableView::kNoRow;
        }
        for (const int row : list.visibleRows()) {
            const auto cell = list.cellAt(row);
            if (cell->isRinged() || cell->isHighlighted()) {
                return row;
            }
        }
        return KTUI::TableView::kNoRow;
    }

    /// Tab until the list holds the mark, as the user does; false when it never comes.
    bool tabTo(const KTUI::TableView& list) {
        constexpr int kMostStops = 30;
        for (int stop = 0; stop < kMostStops && KTUI::TableView::keyMarkHolder() != &list; ++stop) {
            ui.press(KTUI::Key::Tab);
        }
        return KTUI::TableView::keyMarkHolder() == &list;
    }

    /// Opens the settings and Tabs to their menu's list; null when Tab never reaches it.
    KTUI::TableView* tabToTheMenu() {
        flow().selectSettings();
        ui.settle();
        KTUI::TableView* menu = menuWith("Voice & Sound");
        return menu && tabTo(*menu) ? menu : nullptr;
    }

    void chooseTheNextRow() {
        ui.press(KTUI::Key::Down);
        ui.press(KTUI::Key::Return);
        ui.settle();
    }

    /// From the first page of the settings, after a change there, as the user goes by keys alone.
    void escapeLeavesTheSettings(Stack from) {
        ui.settle();
        open("General");
        ui.tap("Use High Accuracy GPS Mode");
        if (!flow().isTablet()) {
            escape();
            ASSERT_EQ(frontStack(), STACK_SETTINGS) << "A page goes back to the menu first";
            EXPECT_TRUE(ui.has("Driving & Traffic Options"));
        }
        escape();
        EXPECT_EQ(frontStack(), from);
        escape();
        EXPECT_EQ(frontStack(), from) << "and stays there";
    }

    /// A cap or a break, which draw the rounded edges of the cards.
    static bool isCardEdge(const SettingsDetailViewController::ItemPtr& item) {
        return std::dynamic_pointer_cast<SettingsItemTop>(item) || std::dynamic_pointer_cast<SettingsItemBreak>(item) ||
               std::dynamic_pointer_cast<SettingsItemBottom>(item);
    }

    /// The row of the page that holds the control.
    static auto rowHolding(const std::vector<SettingsDetailViewController::ItemPtr>& items, const KTUI::View& control) {
        return std::find_if(items.begin(), items.end(),
                            [&control](const auto& item) { return control.isDescendantOf(item.get()); });
    }

    /// The cap or break above `row` and the one below it, which round its card; null where there is none.
    static auto cardEdgesAround(const std::vector<SettingsDetailViewController::ItemPtr>& items,
                                std::vector<SettingsDetailViewController::ItemPtr>::const_iterator row) {
        const auto head = std::find_if(std::make_reverse_iterator(row), items.rend(), isCardEdge);
        const auto foot = std::find_if(row + 1, items.end(), isCardEdge);
        return std::pair(head == items.rend() ? nullptr : *head, foot == items.end() ? nullptr : *foot);
    }

    /// Where one press of Tab brings the keys within `scroller`: the button, its row and the edges of its card.
    struct CardStop {
        const KTUI::Button* control;
        std::vector<SettingsDetailViewController::ItemPtr>::const_iterator row;
        SettingsDetailViewController::ItemPtr head;
        SettingsDetailViewController::ItemPtr foot;
    };
    /// Nothing where the keys leave the page; a failure too where the button lies in no card of its rows.
    std::optional<CardStop> tabToACard(const KTUI::ScrollView& scroller,
                                       const std::vector<SettingsDetailViewController::ItemPtr>& items,
                                       bool backwards) {
        const KTUI::Button* focused = tabOnceIn(scroller, backwards);
        if (!focused) {
            return std::nullopt;
        }
        const auto row = rowHolding(items, *focused);
        if (row == items.end()) {
            ADD_FAILURE() << "\"" << focused->currentTitle() << "\" lies in no row of the page";
            return std::nullopt;
        }
        const auto [head, foot] = cardEdgesAround(items, row);
        if (!head || !foot) {
            ADD_FAILURE() << "\"" << focused->currentTitle() << "\" lies in no card";
            return std::nullopt;
        }
        return CardStop{focused, row, head, foot};
    }

    /// Presses Tab once; the button that then has the keys, if it lies in `scroller`.
    const KTUI::Button* tabOnceIn(const KTUI::ScrollView& scroller, bool backwards = false) {
        ui.press(KTUI::Key::Tab, backwards);
        ui.settle();
        const auto* focused = dynamic_cast<const KTUI::Button*>(ui.window().focusedControl());
        return focused && focused->isDescendantOf(&scroller) ? focused : nullptr;
    }

    void escape() {
        ui.press(KTUI::Key::Escape);
        ui.settle();
    }
};

TEST_F(SettingsByKeys, EscapeFromTheTabletsFirstPageGoesBackToTheScreenTheyCameFrom) {
    start();
    flow().selectFind();
    escapeLeavesTheSettings(STACK_FIND);
}

TEST_F(SettingsByKeys, EscapeFromThePhonesMenuGoesBackToTheScreenTheyCameFrom) {
    usePhone();
    start();
    flow().selectMap();
    escapeLeavesTheSettings(STACK_MAP);
}

TEST_F(SettingsByKeys, TabReachesTheTabletsMenuWhichMarksThePageShown) {
    start();
    KTUI::TableView* menu = tabToTheMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(markedRow(*menu), 0) << "The ring on the row of the page shown";
    chooseTheNextRow();
    EXPECT_TRUE(active<DrivingSettingsViewController>());
    EXPECT_EQ(menu->selectedRow(), 1);
}

TEST_F(SettingsByKeys, TheTabletsMenuMarksTheSoundPageThatTheVoicesOpenFrom) {
    start();
    flow().selectSettings();
    flow().openSettingsAudioTTS();
    flow().openVoiceProductList();
    ui.settle();
    KTUI::TableView* menu = menuWith("Voice & Sound");
    ASSERT_TRUE(menu);
    const int soundRow = 2;
    EXPECT_EQ(menu->selectedRow(), soundRow);
    escape();
    EXPECT_TRUE(active<AudioSettingsViewController>());
    EXPECT_EQ(menu->selectedRow(), soundRow);
    escape();
    EXPECT_EQ(frontStack(), STACK_FIND) << "The sound page was the first that showed";
}

TEST_F(SettingsByKeys, TabBringsEachRowWithTheRoundedEdgesOfItsCard) {
    start();
    open("General");
    const auto page = active<GeneralSettingsViewController>();
    ASSERT_TRUE(page);
    const auto scroller = ui.find<KTUI::ScrollView>("scrollView");
    const auto& items = page->items();
    bool reachedTheReset = false;
    constexpr int kMostStops = 40;
    constexpr float kRounding = 0.01F;
    for (int stop = 0; stop < kMostStops && !reachedTheReset; ++stop) {
        const auto* focused = tabOnceIn(*scroller);
        if (!focused) {
            continue;
        }
        const auto row = rowHolding(items, *focused);
        ASSERT_NE(row, items.end());
        reachedTheReset = focused->currentTitle() == "Reset to Factory Defaults";
        if (row + 1 != items.end() && isCardEdge(*(row + 1))) {
            const KTUI::Rect foot = (*(row + 1))->frame();
            EXPECT_LE(foot.bottom(), scroller->bounds().bottom() + kRounding)
                << "the foot of the card under row " << row - items.begin() << " is cut";
        }
    }
    EXPECT_TRUE(reachedTheReset);
}

TEST_F(SettingsByKeys, TabEitherWayBringsTheWholeCardOfEachRowIntoSight) {
    start();
    // More than the page and the bar hold, so that each way Tab also goes round from the last stop to the first.
    constexpr int kStops = 60;
    constexpr float kRounding = 0.01F;
    for (const KTUI::Size size : {KTUI::Size(1178, 736), KTUI::Size(800, 480)}) {
        ASSERT_TRUE(ui.window().resize(size));
        open("General");
        const auto page = active<GeneralSettingsViewController>();
        ASSERT_TRUE(page);
        const auto scroller = ui.find<KTUI::ScrollView>("scrollView");
        const auto& items = page->items();
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + (backwards ? " with Shift+Tab" : " with Tab"));
            bool metTheUnits = false;
            for (int stop = 0; stop < kStops; ++stop) {
                const auto card = tabToACard(*scroller, items, backwards);
                if (!card) {
                    continue;
                }
                const auto& [focused, row, head, foot] = *card;
                const float top = head->frame().y;
                const float bottom = foot->frame().bottom();
                if (bottom - top > scroller->height()) {
                    continue;
                }
                const KTUI::Rect shown = scroller->bounds();
                EXPECT_TRUE(top >= shown.y - kRounding && bottom <= shown.bottom() + kRounding)
                    << "the card of \"" << focused->currentTitle() << "\" spans " << top << " to " << bottom
                    << ", the view shows " << shown.y << " to " << shown.bottom();
                if (backwards && focused->currentTitle() == "Kilometers" && !metTheUnits) {
                    metTheUnits = true;
                    ui.screenshot("settings-general-units-by-shift-tab-" +
                                  std::to_string(static_cast<int>(size.width)));
                }
            }
            EXPECT_TRUE(!backwards || metTheUnits);
        }
    }
}

TEST_F(SettingsByKeys, ShiftTabBringsTheRowsOfATallerCardFromItsHeadAsFarAsTheyFit) {
    // The phone held sideways shows less of the page than some cards of the Driving page are tall.
    usePhone(true);
    start();
    open("Driving & Traffic Options");
    const auto page = active<DrivingSettingsViewController>();
    ASSERT_TRUE(page);
    const auto scroller = ui.find<KTUI::ScrollView>("scrollView");
    const auto& items = page->items();
    // Enough to go round the page's stops more than once.
    constexpr int kStops = 30;
    constexpr float kRounding = 0.01F;
    bool metATallCard = false;
    for (int stop = 0; stop < kStops; ++stop) {
        const auto card = tabToACard(*scroller, items, true);
        if (!card) {
            continue;
        }
        const auto& [focused, row, head, foot] = *card;
        const KTUI::Rect shown = scroller->bounds();
        const float top = head->frame().y;
        if (foot->frame().bottom() - top <= shown.height) {
            continue;
        }
        // A row at the foot of its card comes with the rounded edge below it.
        const float bottom = (foot == *(row + 1) ? foot : *row)->frame().bottom();
        metATallCard = true;
        const float leastTop = std::max(top, bottom - shown.height);
        EXPECT_TRUE(shown.y <= leastTop + kRounding && bottom <= shown.bottom() + kRounding)
            << "\"" << focused->currentTitle() << "\" ends at " << bottom << " in a card from " << top
            << ", the view shows " << shown.y << " to " << shown.bottom();
    }
    EXPECT_TRUE(metATallCard);
}

TEST_F(SettingsByKeys, ThePhonesMenuMarksTheRowLeftOnComingBack) {
    usePhone();
    start();
    KTUI::TableView* menu = tabToTheMenu();
    ASSERT_TRUE(menu);
    chooseTheNextRow();
    ASSERT_TRUE(active<DrivingSettingsViewController>());
    escape();
    ASSERT_EQ(menuWith("Voice & Sound"), menu);
    EXPECT_EQ(markedRow(*menu), 1);

    // The mark follows the way back: a touch on Back leaves none.
    chooseTheNextRow();
    ASSERT_FALSE(active<DrivingSettingsViewController>());
    ui.tap("titleBackButton");
    ui.settle();
    ASSERT_EQ(menuWith("Voice & Sound"), menu);
    EXPECT_EQ(markedRow(*menu), KTUI::TableView::kNoRow);

    // After a row that a touch chose, the Escape that comes back shows where the keys now are: on the menu's first
    // row, as on any screen that the keys bring.
    ui.tap("General");
    ASSERT_TRUE(active<GeneralSettingsViewController>());
    escape();
    EXPECT_EQ(markedRow(*menu), 0);
}

} // namespace
} // namespace Testing
