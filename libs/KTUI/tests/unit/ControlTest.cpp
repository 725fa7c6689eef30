#include "KTUI/tests/unit/ToolkitFixture.h"

namespace {

using namespace KTUI;
using testing::ElementsAre;
using testing::IsEmpty;
using Controls = Testing::ToolkitFixture;
using TextEntry = Testing::ToolkitFixture;
using Dialogs = Testing::ToolkitFixture;

TEST_F(Controls, AButtonTellsWhatTheFingerDid) {
    showLayout("<scroll name='form'><column><button name='go' height='44'/><view height='900'/></column></scroll>");
    const auto button = ui.find<Button>("go");
    for (const auto& [event, word] : std::map<unsigned, std::string>{
             {TouchDown, "down"}, {TouchUpInside, "inside"}, {TouchUpOutside, "outside"}, {TouchCancel, "cancel"}}) {
        button->addAction(event, note(word));
    }
    ui.tap("go");
    EXPECT_THAT(takeEvents(), ElementsAre("down", "inside"));
    ui.drag("go", {300, 0});
    EXPECT_THAT(takeEvents(), ElementsAre("down", "outside"));
    ui.drag("go", {0, -20});
    EXPECT_THAT(takeEvents(), ElementsAre("down", "cancel"));
    EXPECT_EQ(ui.find<ScrollView>("form")->contentOffset(), Point(0, 20));
    button->setEnabled(false);
    ui.tap("go");
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Controls, SliderPageControlAndPickerReportOnlyTheUsersChanges) {
    showLayout(R"(<scroll name="form"><column>
        <slider name="slider" min="10" max="110" value="20"/>
        <pages name="pages" pages="2"/>
        <picker name="picker" height="216"/>
        <view height="900"/>
    </column></scroll>)");
    const auto slider = ui.find<Slider>("slider");
    const auto pages = ui.find<PageControl>("pages");
    const auto picker = ui.find<Picker>("picker");
    slider->onAction(note("slid"));
    pages->onAction(note("paged"));
    picker->onSelectRow = noteNumber("picked");
    slider->setValue(500);
    picker->setRows({"Zero", "One", "Two", "Three", "Four"});
    picker->selectRow(1);
    EXPECT_EQ(slider->value(), 110);
    EXPECT_THAT(events, IsEmpty());

    ui.drag("slider", {-200, -250});
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(ui.find<ScrollView>("form")->contentOffset(), Point());
    takeEvents();
    ui.tap("pages");
    ui.tapAt({300, pages->center().y});
    ui.drag("picker", {0, -100});
    ui.tap("Two");
    EXPECT_THAT(events, ElementsAre("paged", "picked 3", "picked 2"));
    const auto chosen = ui.find("Two");
    EXPECT_EQ(chosen->convertTo(chosen->bounds().center(), picker.get()).y, 108);
}

TEST_F(Controls, TabReachesASliderThatTheArrowKeysMove) {
    showLayout(R"(<column><button name="before" text="Before"/>
        <slider name="slider" min="10" max="110" value="20"/>
        <slider name="locked" enabled="false"/><button name="after" text="After"/></column>)");
    const auto slider = ui.find<Slider>("slider");
    slider->onAction(note("slid"));
    ui.press(Key::Tab);
    ui.press(Key::Tab);
    ASSERT_EQ(ui.window().focusedControl(), slider.get());
    std::vector<float> values;
    for (const Key key : {Key::Right, Key::Up, Key::Left, Key::Down, Key::Down, Key::End, Key::Right, Key::Home}) {
        ui.press(key);
        values.push_back(slider->value());
    }
    EXPECT_THAT(values, ElementsAre(25, 30, 25, 20, 15, 110, 110, 10));
    EXPECT_THAT(takeEvents(), ElementsAre("slid", "slid", "slid", "slid", "slid", "slid", "slid"))
        << "a key that leaves the slider where it was tells nobody";
    ui.press(Key::Tab);
    EXPECT_EQ(ui.window().focusedControl(), ui.find<Button>("after").get()) << "a disabled slider is no stop";
}

TEST_F(Controls, ASliderTakesTheValueUnderTheFingerAndADragReachesBothEnds) {
    showLayout(R"(<view><slider name="slider" min="0" max="100" value="50" frame="0 0 200 44"/></view>)");
    const auto slider = ui.find<Slider>("slider");
    const auto at = [&](float x) { return slider->convertTo(Point(x, slider->height() / 2), nullptr); };
    // The thumb's middle runs from 15 to 185: its half width, and the room left for the focus ring at either end.
    for (const auto& [x, value] : {std::pair{15.0F, 0.0F}, {57.5F, 25.0F}, {100.0F, 50.0F}, {185.0F, 100.0F}}) {
        ui.tapAt(at(x));
        EXPECT_FLOAT_EQ(slider->value(), value) << "at " << x;
    }
    ui.drag(at(100), at(-40));
    EXPECT_EQ(slider->value(), 0);
    ui.drag(at(100), at(240));
    EXPECT_EQ(slider->value(), 100);
}

TEST_F(Controls, TheFocusRingFollowsAPillAndClearsTheSlidersThumb) {
    showLayout(R"(<view><slider name="slider" frame="0 0 200 44"/>
        <button name="switch" frame="0 60 60 40"/></view>)");
    const auto slider = ui.find<Slider>("slider");
    const auto pill = ui.find<Button>("switch");
    pill->setPillOutline({5, 4, 5, 4});
    const auto brightAt = [&](const View& view, Point point) {
        const Point inWindow = view.convertTo(point, nullptr);
        return ui.window().snapshot().bitmap(1).colorAt(int(inWindow.x), int(inWindow.y)).red > 0.5;
    };
    // Across the middle of the slider, its thumb at the left end: the ring, a gap, then the thumb.
    ui.press(Key::Tab);
    ASSERT_EQ(ui.window().focusedControl(), slider.get());
    const float middle = std::floor(slider->height() / 2);
    std::string across;
    for (int x = 0; x < 8; ++x) {
        across += brightAt(*slider, {x + 0.5F, middle}) ? '#' : '.';
    }
    EXPECT_EQ(across, "##..####");
    EXPECT_FALSE(brightAt(*slider, {1.5F, 1.5F})) << "the ring is round at its ends";

    ui.press(Key::Tab);
    ASSERT_EQ(ui.window().focusedControl(), pill.get());
    EXPECT_TRUE(brightAt(*pill, {1.5F, 20})) << "a ring runs round the pill";
    EXPECT_FALSE(brightAt(*pill, {3.5F, 20})) << "clear of it";
    EXPECT_FALSE(brightAt(*pill, {2.5F, 4.5F})) << "with the pill's round ends, not a box's corners";
}

TEST_F(Controls, AnImageViewLoopsThroughItsFrames) {
    const auto view = ui.show(std::make_shared<ImageView>(Image::icon("home")));
    view->setAnimationImages({Image::icon("add"), Image::icon("remove")});
    view->startAnimating();
    for (const char* name : {"icon:add", "icon:remove", "icon:add"}) {
        EXPECT_EQ(view->shownImage().name(), name);
        advance(500);
    }
    view->stopAnimating();
    EXPECT_EQ(view->shownImage().name(), "icon:home");
}

TEST_F(TextEntry, KeysEditWholeCharactersAndTheClipboardKeepsNoSecret) {
    showLayout("<column><field name='plain'/><field name='secret' secure='true'/><textview name='notes'/></column>");
    const auto plain = ui.find<TextField>("plain");
    ui.fill("plain", "Zürich 🚗");
    ui.press(Key::Backspace);
    ui.press(Key::Home);
    ui.press(Key::Delete);
    ui.press(Key::Right, true);
    ui.press(Key::Cut);
    ui.press(Key::End);
    ui.press(Key::Paste);
    EXPECT_EQ(plain->text(), "rich ü");

    ui.press(Key::Tab);
    ui.type("pw");
    ui.press(Key::SelectAll);
    ui.press(Key::Copy);
    EXPECT_EQ(ui.text("secret"), "••");
    ui.press(Key::Tab);
    ui.type("a\nb");
    ui.press(Key::Up);
    ui.press(Key::Paste);
    EXPECT_EQ(ui.text("notes"), "aü\nb");
}

TEST_F(TextEntry, CallbacksFollowTheUserAndFocusDropsWithTheView) {
    const auto screen = showLayout("<column><field name='zip'/><field name='locked'/></column>");
    const auto zip = ui.find<TextField>("zip");
    zip->onBeginEditing = note("begin");
    zip->onEndEditing = note("end");
    zip->onChange = note("change");
    zip->onReturn = note("return");
    zip->shouldChangeText = [](const std::string&, const std::string& text) {
        return text.size() <= 2 && !text.empty();
    };
    ui.find<TextField>("locked")->shouldBeginEditing = [] { return false; };

    zip->setText("1");
    ui.tap("zip");
    ui.press(Key::Backspace);
    ui.type("23\n");
    ui.tap("locked");
    EXPECT_EQ(zip->text(), "12");
    EXPECT_THAT(takeEvents(), ElementsAre("begin", "change", "return"));

    ui.window().insertSubview(screen->view(), 0);
    EXPECT_TRUE(zip->isFirstResponder());
    screen->view()->removeFromSuperview();
    EXPECT_THAT(events, ElementsAre("end"));
}

TEST_F(TextEntry, TheArrowsLeaveAOneLineFieldForTheListBesideItButNotForTheFormThatHoldsIt) {
    showLayout("<view><field name='query' height='44' top='0'/>"
               "<table name='results' top='44' bottom='0' tabStop='true'/></view>");
    const auto results = ui.find<TableView>("results");
    results->rowCount = [] { return 2; };
    results->onSelectRow = noteNumber("result");
    results->reloadData();
    ui.tap("query");
    ui.press(Key::Down);
    ui.press(Key::Return);
    EXPECT_THAT(takeEvents(), ElementsAre("result 0")) << "Return sent the field rather than choose the marked row";

    const auto field = std::make_shared<TextField>(Rect(0, 0, 200, 44));
    const auto form = ui.show(std::make_shared<TableView>());
    form->rowCount = [] { return 2; };
    form->cellForRow = [&](int row) {
        const auto cell = std::make_shared<TableCell>();
        if (row == 0) {
            cell->addSubview(field);
        }
        return cell;
    };
    form->onSelectRow = noteNumber("row");
    form->reloadData();
    ui.settle();
    field->becomeFirstResponder();
    ui.press(Key::Down);
    EXPECT_TRUE(field->isFirstResponder()) << "a row of the form took the keys from its own field";
    ui.press(Key::Return);
    EXPECT_THAT(takeEvents(), IsEmpty());
}

TEST_F(TextEntry, ALongTextTypedInABurstIsLaidOutOnceAndEndsInSight) {
    showLayout("<column><field name='search'/><textview name='notes' height='88'/></column>");
    std::string words;
    while (words.size() < 2000) {
        words += "Monaco ";
    }
    for (const char* name : {"search", "notes"}) {
        SCOPED_TRACE(name);
        const auto input = std::dynamic_pointer_cast<TextInput>(ui.find(name));
        ui.tap(name);
        const int before = TextInput::layoutsMade();
        // As the window hands on keys that came faster than its frames: each on its own, with nothing drawn between.
        for (const char letter : words) {
            ui.window().sendKey({Key::None, std::string(1, letter)});
        }
        for (const Key key : {Key::Backspace, Key::Left, Key::Delete, Key::SelectAll, Key::Copy, Key::Right, Key::Paste,
                              Key::Backspace}) {
            ui.window().sendKey({key});
        }
        const Rect caret = input->caretRect();
        EXPECT_EQ(TextInput::layoutsMade() - before, 1);
        const std::string kept = words.substr(0, words.size() - 2);
        EXPECT_EQ(input->text(), kept + kept.substr(0, kept.size() - 1));
        EXPECT_EQ(input->bounds().intersection(caret), caret);
        input->resignFirstResponder();
    }
}

TEST_F(TextEntry, ATextViewLeftBeforeItsKeysAreDrawnKeepsTheirEndInSight) {
    showLayout("<column><textview name='notes' height='88'/></column>");
    const auto notes = ui.find<TextView>("notes");
    ui.tap("notes");
    for (int line = 0; line < 20; ++line) {
        ui.window().sendKey({Key::None, "Monaco\n"});
    }
    ui.window().sendKey({Key::Escape});
    const Rect caret = notes->caretRect();
    EXPECT_EQ(notes->bounds().intersection(caret), caret);
}

TEST_F(Dialogs, AlertsStackUpBlockTheScreenAndTakeEscapeAndReturn) {
    showLayout("<column><field name='field'/></column>");
    ui.tap("field");
    const std::weak_ptr first = Alert::present("First", "", {"Cancel", "OK"}, nullptr, noteNumber("first"));
    first.lock()->onDismiss = noteNumber("first gone");
    Alert::present("Second", "", {"OK"}, nullptr, noteNumber("second"));
    ui.window().add<View>(ui.window().bounds());
    ui.window().sendKey({Key::None, "x"});
    ui.tapAt({5, 5});
    EXPECT_FALSE(ui.has("First"));
    EXPECT_EQ(ui.front<Alert>()->title(), "Second");

    ui.press(Key::Escape);
    ui.press(Key::Return);
    EXPECT_THAT(events, ElementsAre("second 0", "first 1", "first gone 1"));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(ui.text("field"), "");

    // Return has no default to choose among three; Escape still cancels.
    Alert::present("Third", "", {"Later", "No", "Yes"}, nullptr, noteNumber("third"));
    ui.press(Key::Return);
    EXPECT_TRUE(ui.has("Third"));
    ui.press(Key::Escape);
    EXPECT_THAT(takeEvents(), ElementsAre("second 0", "first 1", "first gone 1", "third 0"));

    // Keys meant for the screen are not heard behind a dialog, Tab no more than a command.
    ui.window().onFocusKey = note("screen tab");
    ui.window().onKeyCommand = [this](const KeyEvent&) {
        events.push_back("screen command");
        return true;
    };
    Alert::present("Fourth", "", {"OK"}, nullptr, nullptr);
    ui.press(Key::Tab);
    ui.window().sendKey({Key::None, "f", false, true});
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Dialogs, ADialogAnsweredByKeysGivesThemBackToTheControlThatHadThem) {
    showLayout("<column><button name='opener' text='Open'/><button name='other' text='Other'/></column>");
    const auto opener = ui.find<Button>("opener");
    const auto ask = [&](std::vector<Key> keys, const std::function<void()>& show) {
        ui.window().focusControl(opener);
        show();
        for (const Key key : keys) {
            ui.press(key);
        }
        ui.settle();
        EXPECT_FALSE(ui.front<Dialog>());
        return ui.window().focusedControl();
    };
    const auto alert = [] { Alert::present("Question", "", {"Cancel", "OK"}); };
    const auto sheet = [] {
        std::make_shared<ActionSheet>("Share", std::vector<std::string>{"Email", "Cancel"})->show();
    };
    const struct {
        const char* way;
        std::vector<Key> keys;
        std::function<void()> show;
    } answers[] = {
        {"Escape", {Key::Escape}, alert},
        {"Return", {Key::Return}, alert},
        {"a button that Tab reached", {Key::Tab, Key::Return}, alert},
        {"Escape after Tab", {Key::Tab, Key::Tab, Key::Escape}, alert},
        {"a sheet's button", {Key::Tab, Key::Return}, sheet},
        {"a sheet, by Escape after Tab", {Key::Tab, Key::Escape}, sheet},
        {"a question that the answer raised",
         {Key::Tab, Key::Return, Key::Tab, Key::Escape},
         [] {
             Alert::present("First", "", {"Cancel", "OK"}, nullptr, [](int) { Alert::present("Then", "", {"OK"}); });
         }},
    };
    for (const auto& [way, keys, show] : answers) {
        EXPECT_EQ(ask(keys, show), opener.get()) << way;
    }

    // An answer that brings another screen leaves the keys to it.
    std::shared_ptr<Owner> screen = std::make_shared<View>();
    ui.window().currentScreen = [&screen] { return screen; };
    EXPECT_FALSE(ask({Key::Tab, Key::Return}, [&screen] {
        Alert::present("Go", "", {"Cancel", "OK"}, nullptr, [&screen](int) { screen = std::make_shared<View>(); });
    }));
    ui.window().currentScreen = nullptr;

    const auto content = std::make_shared<ViewController>();
    content->view()->add<Button>(Rect(0, 0, 100, 44))->setTitle("Pick");
    const auto popover = std::make_shared<Popover>(content, Size(200, 100));
    ui.window().focusControl(opener);
    popover->present({280, 400, 40, 40}, ui.window());
    ui.press(Key::Tab);
    ui.press(Key::Escape);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(ui.window().focusedControl(), opener.get()) << "A popover";

    ui.window().focusControl(opener);
    alert();
    ui.tap("OK");
    ui.settle();
    EXPECT_FALSE(ui.window().focusedControl()) << "A touch took the keys";
}

TEST_F(Dialogs, ADialogThatTheKeysOpenedShowsTheRingOnItsDefaultOrFirstButtonWhichReturnPresses) {
    showLayout("<column><button name='opener' text='Open'/></column>");
    const auto opener = ui.find<Button>("opener");
    const struct {
        const char* dialog;
        bool isSheet;
        std::vector<std::string> buttons;
        const char* ringed;
        int answer;
    } dialogs[] = {
        {"a question", false, {"Cancel", "Leave"}, "Leave", 1},
        {"a notice", false, {"OK"}, "OK", 0},
        {"a choice of three", false, {"Later", "Fast", "Short"}, "Fast", 1},
        {"a sheet of two choices", true, {"Email", "Facebook", "Cancel"}, "Email", 0},
    };
    for (const auto& [dialog, isSheet, buttons, ringed, answer] : dialogs) {
        ui.window().focusControl(opener);
        const std::shared_ptr<Dialog> shown =
            isSheet ? std::shared_ptr<Dialog>(std::make_shared<ActionSheet>(dialog, buttons))
                    : std::make_shared<Alert>(dialog, "", buttons);
        shown->onClick = noteNumber(dialog);
        shown->show();
        const Control* focused = ui.window().focusedControl();
        EXPECT_EQ(focused ? dynamic_cast<const Button*>(focused)->title() : "", ringed) << dialog;
        ui.press(Key::Return);
        ui.settle();
        EXPECT_THAT(takeEvents(), ElementsAre(std::string(dialog) + ' ' + std::to_string(answer)));
    }

    // Opened after a touch, a dialog shows no ring; after a key that nothing took, it does.
    ui.tap("opener");
    Alert::present("Leave?", "", {"Cancel", "Leave"});
    EXPECT_FALSE(ui.window().focusedControl());
    ui.press(Key::Escape);
    ui.settle();
    ui.press(Key::Escape);
    Alert::present("Leave?", "", {"Cancel", "Leave"});
    EXPECT_TRUE(ui.window().focusedControl());
}

TEST_F(Dialogs, ADoubleTapOnAnAlertButtonNeverReachesWhatLiesBeneath) {
    showLayout("<column><button name='beneath' height='768'/></column>");
    ui.find<Button>("beneath")->addAction(TouchUpInside, note("beneath"));
    Alert::present("Offer", "", {"Later", "OK"}, nullptr, noteNumber("offer"));
    const auto later = ui.find<Button>("Later");
    ui.tapAt(later->convertTo(later->bounds(), nullptr).center(), 2);
    EXPECT_THAT(takeEvents(), ElementsAre("offer 0"));
    ui.tap("beneath");
    EXPECT_THAT(events, ElementsAre("beneath"));
}

TEST_F(Dialogs, TabReachesEveryFieldAndButtonInOrderAndReturnOrSpacePressesThem) {
    showLayout("<column><field name='user'/><field name='password'/>"
               "<button name='forgotButton' text='Forgot'/><button name='helpButton' image='icon:help'/>"
               "<button name='signIn' style='primary' text='Sign in'/></column>");
    const auto password = ui.find<TextField>("password");
    password->setReturnKey(ReturnKey::Done);
    password->onReturn = [&] {
        events.push_back("password return");
        password->resignFirstResponder();
    };
    for (const char* name : {"forgotButton", "helpButton", "signIn"}) {
        ui.find<Button>(name)->onAction(note(name));
    }
    const auto focused = [this]() -> std::string {
        const View* view =
            ui.window().focusedInput() ? static_cast<View*>(ui.window().focusedInput()) : ui.window().focusedControl();
        return view ? view->name() : "";
    };
    std::vector<std::string> stops;
    for (int step = 0; step < 6; ++step) {
        ui.press(Key::Tab);
        stops.push_back(focused());
    }
    EXPECT_THAT(stops, ElementsAre("user", "password", "forgotButton", "helpButton", "signIn", "user"));
    ui.press(Key::Tab, true);
    EXPECT_EQ(focused(), "signIn");
    EXPECT_TRUE(ui.find<Button>("signIn")->isKeyboardFocused());
    ui.press(Key::Tab, true);
    ui.window().sendKey({Key::None, " "});
    // Return in the last field does what the form's field says; without a field or a focused control, the one
    // primary button takes it.
    ui.tap("password");
    ui.press(Key::Return);
    ui.press(Key::Tab);
    ui.tapAt({5, ui.window().height() - 5});
    View::dismissKeyboard();
    EXPECT_EQ(focused(), "");
    EXPECT_FALSE(ui.find<Button>("helpButton")->isKeyboardFocused());
    ui.press(Key::Return);
    EXPECT_THAT(takeEvents(), ElementsAre("helpButton", "password return", "signIn", "signIn"));
}

TEST_F(Dialogs, SpaceMakesAChoiceAndTheReturnAfterItAnswersWithoutTakingItBack) {
    showLayout("<column><button name='optOut' text='Do not send' choice='true' height='44'/>"
               "<button name='ok' text='OK' default='true' height='44'/></column>");
    const auto optOut = ui.find<Button>("optOut");
    optOut->onAction([&] {
        optOut->setSelected(!optOut->isSelected());
        events.push_back(optOut->isSelected() ? "chosen" : "taken back");
    });
    ui.find<Button>("ok")->onAction(note("ok"));
    ui.press(Key::Tab);
    ui.window().sendKey({Key::None, " "});
    ui.press(Key::Return);
    EXPECT_TRUE(optOut->isSelected());
    EXPECT_THAT(takeEvents(), ElementsAre("chosen", "ok"));
}

TEST_F(Dialogs, ReturnAndEscapePressOnlyTheMarkedButtonsThatAreInReach) {
    showLayout("<view><column><button name='save' style='primary' text='Save' height='44'/>"
               "<button name='ok' text='OK' default='true' height='44'/>"
               "<button name='close' text='Close' cancel='true' height='44'/></column>"
               "<view name='card' background='shade'><column width='200' height='fit' centerX='0' centerY='0'>"
               "<button name='cardCancel' text='Cancel' cancel='true' height='44'/>"
               "<button name='lockedOk' text='OK' default='true' enabled='false' height='44'/></column></view></view>");
    for (const char* name : {"save", "ok", "close", "cardCancel", "lockedOk"}) {
        ui.find<Button>(name)->onAction(note(name));
    }
    const auto card = ui.find("card");
    const auto cardCancel = ui.find("cardCancel");
    // The card covers the screen's buttons, and its own are hidden or disabled.
    cardCancel->setHidden(true);
    ui.press(Key::Return);
    ui.press(Key::Escape);
    EXPECT_THAT(takeEvents(), ElementsAre());

    cardCancel->setHidden(false);
    ui.press(Key::Escape);
    card->setHidden(true);
    ui.press(Key::Return);
    ui.press(Key::Escape);
    EXPECT_THAT(takeEvents(), ElementsAre("cardCancel", "ok", "close"));
}

TEST_F(Dialogs, TabScrollsALongPageToWhatLiesBelowItsEndButTurnsNoPage) {
    showLayout("<column><scroll name='page' grow='1'><column><button name='top' text='Top' height='44'/>"
               "<view height='2000'/><button name='bottom' text='Bottom' height='44'/></column></scroll>"
               "<scroll name='pages' paging='true' height='44'><row><button name='here' text='Here' width='320'/>"
               "<button name='nextPage' text='Next page' width='320'/></row></scroll></column>");
    const auto page = ui.find<ScrollView>("page");
    const auto focused = [this] {
        const Control* control = ui.window().focusedControl();
        return control ? control->name() : "";
    };
    const auto isInSight = [&](const std::string& name) {
        const auto view = ui.find(name);
        return page->bounds().contains(view->convertTo(view->bounds(), page.get()).center());
    };
    std::vector<std::string> stops;
    for (int step = 0; step < 4; ++step) {
        ui.press(Key::Tab);
        stops.push_back(focused());
        EXPECT_TRUE(stops.back() == "here" || isInSight(stops.back())) << stops.back();
    }
    EXPECT_THAT(stops, ElementsAre("top", "bottom", "here", "top"));
    EXPECT_EQ(ui.find<ScrollView>("pages")->contentOffset(), Point());
    ui.press(Key::Tab, true);
    ui.press(Key::Tab, true);
    EXPECT_EQ(focused(), "bottom");
    EXPECT_TRUE(isInSight("bottom"));
}

TEST_F(Dialogs, TabShowsWholeTheRowOfAButtonThatTheFootOfAPageCuts) {
    showLayout("<column><scroll name='page' height='200'><column><view height='160'/><column name='row'>"
               "<button name='cut' text='Reset' height='44'/><view height='16'/></column></column></scroll></column>");
    const auto page = ui.find<ScrollView>("page");
    const auto row = ui.find("row");
    ui.press(Key::Tab);
    ASSERT_EQ(ui.window().focusedControl(), ui.find("cut").get());
    const Rect shown = row->convertTo(row->bounds(), page.get());
    EXPECT_EQ(page->bounds().intersection(shown), shown);
}

TEST_F(Dialogs, AnIconOnlyButtonHasATooltipWithItsName) {
    showLayout("<column><button name='middleBarMap_zoomInButton' image='icon:add' height='44'/>"
               "<button name='markButton' image='icon:place' height='44'/>"
               "<button name='titled' image='icon:map' text='Map' height='44'/>"
               "<button name='Preview Zivad Natural Voice' image='icon:volume_up' height='44'/>"
               "<label name='plain' text='Nothing' height='44'/></column>");
    const auto centre = [this](const std::string& name) {
        const auto view = ui.find(name);
        return view->convertTo(view->bounds().center(), nullptr);
    };
    EXPECT_EQ(ui.window().toolTipAt(centre("middleBarMap_zoomInButton")), "Zoom in");
    EXPECT_EQ(ui.window().toolTipAt(centre("markButton")), "Mark");
    // A name that is written in words already, such as one made of a voice's name, is shown as it is.
    EXPECT_EQ(ui.window().toolTipAt(centre("Preview Zivad Natural Voice")), "Preview Zivad Natural Voice");
    EXPECT_EQ(ui.window().toolTipAt(centre("titled")), "");
    EXPECT_EQ(ui.window().toolTipAt(centre("plain")), "");
    ui.find<Button>("titled")->setToolTip("Show the map");
    EXPECT_EQ(ui.window().toolTipAt(centre("titled")), "Show the map");

    // Near the bottom edge it rises above the pointer, and it stays in the window.
    const Point low(ui.window().width() - 2, ui.window().height() - 2);
    const auto corner = ui.window().add<Button>(Rect(low.x - 40, low.y - 40, 42, 42));
    corner->setName("markButton");
    corner->setImage(Image::icon("place"));
    ASSERT_TRUE(ui.window().showToolTip(low));
    EXPECT_EQ(ui.window().shownToolTip(), "Mark");
    ui.settle();
    const auto tip = ui.find("Mark");
    const Rect tipFrame = tip->convertTo(tip->bounds(), nullptr);
    EXPECT_TRUE(tipFrame.x >= 0 && tipFrame.y >= 0 && tipFrame.right() <= ui.window().width());
    EXPECT_LT(tipFrame.bottom(), low.y);
    EXPECT_FALSE(ui.window().showToolTip(centre("plain")));
    EXPECT_EQ(ui.window().shownToolTip(), "");
}

TEST_F(Dialogs, ALongAlertKeepsItsButtonsOnASmallScreen) {
    Alert::present("Terms", std::string(3000, 'x'), {"Later", "No", "Yes"}, nullptr, noteNumber("answer"));
    ui.rotate();
    ui.tap("Later");
    EXPECT_THAT(events, ElementsAre("answer 0"));
}

TEST_F(Dialogs, ATapOutsideCancelsASheetAndClosesAPopover) {
    const auto sheet = std::make_shared<ActionSheet>("Share", std::vector<std::string>{"Email", "Cancel"});
    sheet->onDismiss = noteNumber("sheet");
    sheet->show();
    ui.tap("Share");
    ui.tapAt({5, 5});
    sheet->show();
    ui.tap("Email");

    const auto content = std::make_shared<ViewController>();
    const auto popover = std::make_shared<Popover>(content, Size(200, 100));
    popover->onDismiss = note("popover");
    popover->present({280, 400, 40, 40}, ui.window());
    ui.tap(content->view());
    EXPECT_EQ(content->view()->convertTo(content->view()->bounds(), nullptr), Rect(112, 288, 200, 100));
    ui.tapAt({5, 5});
    EXPECT_THAT(events, ElementsAre("sheet 1", "sheet 0", "popover"));
}

} // namespace
