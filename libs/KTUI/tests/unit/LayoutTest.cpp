#include "KTCore/file/ArchiveManager.h"
#include "KTUI/tests/unit/ToolkitFixture.h"

#include <gtest/gtest-spi.h>

namespace {

using namespace KTUI;
using testing::ElementsAre;
using testing::IsEmpty;
using Layouts = Testing::ToolkitFixture;
using Driver = Testing::ToolkitFixture;

TEST_F(Layouts, ViewsArePlacedByTheirRulesInBothOrientations) {
    struct Row {
        std::string attributes;
        Rect portrait;
        Rect landscape;
    };
    const std::vector<Row> rows{
        {"", {0, 0, 320, 480}, {0, 0, 480, 320}},
        {"frame='1 2 30 40'", {1, 2, 30, 40}, {1, 2, 30, 40}},
        {"left='8' right='8' bottom='0' height='44'", {8, 436, 304, 44}, {8, 276, 464, 44}},
        {"centerX='0' centerY='-10' size='20'", {150, 220, 20, 20}, {230, 140, 20, 20}},
        {"left='50%+4' width='50%-12' top='0' height='10%'", {164, 0, 148, 48}, {244, 0, 228, 32}},
        {"inset='10' landscape.left='none' landscape.width='100'", {10, 10, 300, 460}, {370, 10, 100, 300}},
        {"size='10' tablet.size='30' phone.landscape.size='20'", {0, 0, 10, 10}, {0, 0, 20, 20}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        showLayout("<view><view name='it' " + row.attributes + "/></view>");
        EXPECT_EQ(ui.find("it")->frame(), row.portrait);
        ui.rotate();
        EXPECT_EQ(ui.find("it")->frame(), row.landscape);
        ui.rotate();
        EXPECT_EQ(ui.find("it")->frame(), row.portrait);
    }
}

TEST_F(Layouts, AViewMovedByCodeKeepsItsPlaceAndStillStretches) {
    showLayout("<view><view name='bar' left='8' right='8' top='0' height='44'/></view>");
    ui.find("bar")->setFrame({20, 50, 280, 30});
    ui.rotate();
    EXPECT_EQ(ui.find("bar")->frame(), Rect(20, 50, 440, 30));
}

TEST_F(Layouts, StacksShareRoomSkipHiddenViewsAndFollowTheirContent) {
    showLayout(R"(<column padding="10" spacing="10" landscape.axis="horizontal">
        <view name="fixed" size="50"/>
        <view name="optional" size="20" landscape.hidden="true"/>
        <view name="third" grow="1"/>
        <view name="rest" grow="2">
            <column name="card" top="0" padding="5"><label name="words" lines="0" text="Short"/></column>
        </view>
    </column>)");
    EXPECT_EQ(ui.find("third")->frame(), Rect(10, 100, 300, 120));
    const float line = Theme::kBodyFont.lineHeight();
    EXPECT_EQ(ui.find("card")->height(), line + 10);
    ui.find<Label>("words")->setText("A sentence that is too long for one line of a phone.");
    EXPECT_EQ(ui.find("card")->height(), 2 * line + 10);

    ui.rotate();
    EXPECT_FALSE(ui.has("optional"));
    EXPECT_EQ(ui.find("third")->frame(), Rect(70, 10, 130, 300));
    ui.rotate();
    EXPECT_TRUE(ui.has("optional"));
}

struct Badge : Label {};

struct Panel : View {
    explicit Panel(const std::string& layout) {
        bindAction("tapAction", [this](View& sender) { tapped = sender.tag(); });
        embedLayout(layout);
    }

    Outlet<Badge> badge{this, "badge"};
    Outlet<Button> button{this, "button"};
    int tapped = 0;
};

TEST_F(Layouts, APanelGetsItsOutletsActionsStylesAndClasses) {
    writeLayout("Panel", R"(<style name="loud" style="title" color="warning"/>
        <view size="200 100">
            <label outlet="badge" style="loud" font="12" text="@@home" height="50" tag="7" action="tapAction"/>
        </view>
        <button outlet="button" text="Off" selected.text="On"/>)");
    const auto panel = ui.show(std::make_shared<Panel>("Panel_ipad"));
    ui.tap("@home");

    EXPECT_EQ(panel->size(), Size(200, 100));
    EXPECT_EQ(panel->tapped, 7);
    EXPECT_EQ(panel->badge->textColor(), Theme::kWarning);
    EXPECT_EQ(panel->badge->font().size, 12);
    EXPECT_EQ(panel->button->title(Selected | Highlighted), "On");
}

TEST_F(Layouts, AFaultNamesTheFileTheLineAndTheName) {
    const std::vector<std::pair<std::string, std::string>> rows{
        {"<label outlet='bagde'/>", "no outlet \"bagde\""},
        {"<label outlet='button'/>", "outlet \"button\" cannot hold a label"},
        {"<button\n action='go'/>", "no action \"go\""},
        {"<image image='gone.png'/>", "no image \"gone.png\""},
        {"<image image='icon:no_such_glyph'/>", "no icon \"no_such_glyph\""},
        {"<label text='@Gone_Key'/>", "no string \"Gone_Key\""},
        {"<label style='shouting'/>", "no style \"shouting\""},
        {"<view class='Gone'/>", "no class \"Gone\" for a view"},
        {"<lable/>", "no element \"lable\""},
        {"<view text='x'/>", "this view has no attribute \"text\""},
        {"<view width='wide'/>", "bad value \"wide\" for \"width\""},
        {"<label landscape.color='stop'/>", "\"color\" needs a value for the other orientation too"},
        {"<view></label>", "Opening and ending tag mismatch."}};
    int count = 0;
    for (const auto& [element, fault] : rows) {
        const std::string name = "Faulty" + std::to_string(++count);
        writeLayout(name, "<view>\n" + element + "\n</view>");
        EXPECT_THAT(ui.faultsOf([&] { std::make_shared<Panel>(name); }), ElementsAre(name + ".xml:3: " + fault));
    }
}

/// The screen of the toolkit's guide.
class StopList : public ViewController {
public:
    StopList() : ViewController("StopListView") {
        bindAction("addAction", &StopList::addAction);
        bindAction("clearAction", &StopList::clearAction);
    }

protected:
    void viewDidLoad() override {
        m_tableView->rowCount = [this] { return static_cast<int>(m_stops.size()); };
        m_tableView->cellForRow = [this](int row) {
            const auto cell = m_tableView->dequeue("stop");
            cell->textLabel()->setText(m_stops[row]);
            return cell;
        };
        m_nameField->onChange = [this] { refresh(); };
        refresh();
    }

private:
    void addAction() {
        m_stops.push_back(m_nameField->text());
        m_nameField->setText("");
        refresh();
    }

    void clearAction() {
        Alert::present(localized("Stops_Sure"), "", {"Cancel", "OK"}, this, [this](int button) {
            if (button == 1) {
                m_stops.clear();
                refresh();
            }
        });
    }

    void refresh() {
        m_addButton->setEnabled(!m_nameField->text().empty());
        m_emptyLabel->setHidden(!m_stops.empty());
        m_tableView->reloadData();
    }

    Outlet<TextField> m_nameField{this, "nameField"};
    Outlet<Button> m_addButton{this, "addButton"};
    Outlet<TableView> m_tableView{this, "tableView"};
    Outlet<Label> m_emptyLabel{this, "emptyLabel"};
    std::vector<std::string> m_stops;
};

TEST_F(Layouts, TheScreenOfTheGuideAddsAndClearsStops) {
    writeFile("own/strings/app_enUS.xml", R"(<StringTable>
        <string id="Stops_Title" value="Stops"/><string id="Stops_Name" value="Name"/>
        <string id="Stops_Add" value="Add"/><string id="Stops_Empty" value="No stops yet.\nAdd one above."/>
        <string id="Stops_Clear" value="Clear all"/><string id="Stops_Sure" value="Clear all stops?"/></StringTable>)");
    KTCore::ArchiveManager::shutdown();
    KTCore::ArchiveManager::initialize();
    KTCore::ArchiveManager::loadDirectory(KTCore::StorageRoot::Home, "own");
    writeLayout("StopListView", R"(<column style="screen" padding="16" spacing="8">
        <label style="title" text="@Stops_Title"/>
        <row spacing="8">
            <field outlet="nameField" style="field" grow="1" placeholder="@Stops_Name" action="addAction"/>
            <button outlet="addButton" style="primary" image="icon:add" text="@Stops_Add" action="addAction"/>
        </row>
        <view grow="1">
            <table outlet="tableView" style="card" rowHeight="48"/>
            <label outlet="emptyLabel" style="message" left="16" right="16" centerY="0" text="@Stops_Empty"/>
        </view>
        <button style="stop" text="@Stops_Clear" action="clearAction" phone.landscape.hidden="true"/>
    </column>)");
    ui.show(std::make_shared<StopList>());
    ui.fill("nameField", "Harbour");
    ui.tap("Add");
    ui.type("Mill\n");
    EXPECT_THAT(ui.texts(), ElementsAre("Stops", "Name", "Add", "Harbour", "Mill", "Clear all"));
    ui.screenshot("toolkit-stop-list", 2);
    ui.tap("Clear all");
    ui.tap("OK");
    EXPECT_EQ(ui.text("emptyLabel"), "No stops yet.\nAdd one above.");
    EXPECT_THAT(ui.truncatedTexts(), IsEmpty());
}

TEST_F(Driver, FailsOnWhatAUserCouldNotDo) {
    showLayout(R"(<view>
        <button name="hidden" text="Hidden" frame="0 0 100 44" hidden="true"/>
        <button text="Covered" frame="0 50 100 44"/>
        <view name="lid" frame="0 50 100 44" background="black"/>
        <label text="Far too long for its room" frame="0 100 60 20"/>
    </view>)");
    EXPECT_NONFATAL_FAILURE(ui.tap("Hidden"), "View #lid at 0,50 100x44");
    EXPECT_NONFATAL_FAILURE(ui.tap("Covered"), "the touch goes to View #lid");
    EXPECT_NONFATAL_FAILURE(ui.type("x"), "No field has the keyboard");
    EXPECT_NONFATAL_FAILURE(ui.waitFor("Never"), "Waited in vain");
    EXPECT_NONFATAL_FAILURE(Image::named("absent.png"), "no image");
    EXPECT_FALSE(ui.has("Covered"));
    EXPECT_THAT(ui.truncatedTexts(), ElementsAre("Far too long for its room"));
}

} // namespace
