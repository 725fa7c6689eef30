#include "KTCore/event/EventManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/accessory/Accessory.h"
#include "KTPlatform/accessory/AccessoryManager.h"
#include "app/core/ExternalTouchDeviceInterface.h"
#include "app/phone/map/MapViewController.h"
#include "app/phone/tests/edition/PhoneFixture.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/map/ManeuverCell.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/headunit/HeadUnitPeer.h"
#include "tests/support/ui/ColourFamily.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Testing {
namespace {

using namespace SampleTown;
using Bytes = HeadUnitPeer::Bytes;
using Make = HeadUnitPeer::Make;
using Phase = HeadUnitPeer::Phase;
using testing::HasSubstr;
using testing::IsEmpty;

/// A phone whose second screen is a car's. `ui` looks at that screen.
class Car : public PhoneFixture {
protected:
    Car() { launchOptions.external = true; }

    void getIn(const Point& position = kCentre) {
        startByDay(position);
        ui.useExternalWindow(true);
    }

    void plugIn(Make make) {
        peer.emplace(make);
        ui.settle();
        peer->authenticate();
        ui.settle();
        peer->receive();
    }

    static std::string makeName(Make make) {
        return make == Make::Pioneer ? "Pioneer" : make == Make::JVC ? "JVC" : "Clarion";
    }

    void unplug() {
        peer.reset();
        ui.waitUntil([] { return !flow().externalTouchInterface(); });
    }

    /// A trip with more maneuvers than the list has room for.
    void setOutOnErrands(bool manual = false) {
        GuidanceAttempt attempt = attemptTo({destinationAt(kHouse), destinationAt(kMuseum), destinationAt(kAirport)});
        attempt.manual = manual;
        guide(attempt);
        ui.settle();
    }

    static std::shared_ptr<MapViewController> carScreen() {
        return std::dynamic_pointer_cast<MapViewController>(flow().externalNavigationViewController());
    }
    static KTNav::UIMapView& carMap() { return *carScreen()->mapView(); }
    KTUI::TableView& list() { return ui.find<ManeuverListPane>("maneuverListPane")->table(); }

    static KTUI::Point middleOf(const KTUI::ViewPtr& view) { return view->convertTo(view->bounds().center(), nullptr); }
    void tap(const KTUI::ViewPtr& view) {
        peer->tap(middleOf(view).x, middleOf(view).y);
        ui.settle();
    }
    void tap(const std::string& name) { tap(ui.find(name)); }

    /// The finger lifts at speed.
    void fling(KTUI::Point from, KTUI::Point offset) {
        constexpr int kSteps = 4;
        constexpr int kStepMs = 20;
        peer->touch(Phase::Down, from.x, from.y);
        for (int step = 1; step <= kSteps; ++step) {
            advance(kStepMs);
            const KTUI::Point point = from + offset * (static_cast<float>(step) / kSteps);
            peer->touch(Phase::Move, point.x, point.y);
        }
        advance(kStepMs);
        peer->touch(Phase::Up, from.x + offset.x, from.y + offset.y);
    }

    std::optional<HeadUnitPeer> peer;
};

TEST_F(Car, APlainDisplayCopiesTheMainMap) {
    getIn(kFreewayTrip.from);
    awaitMap();
    EXPECT_LT(carMap().centerPoint().calcDistance(kFreewayTrip.from.as<KTNav::GeoPoint>()), 5);
    EXPECT_FALSE(ui.has("zoomInButton"));
    ui.useExternalWindow(false);
    ui.tap("mapButton");
    ui.tap("zoomOutButton");
    ui.drag(KTUI::Point(100, 200), {200, 300});
    EXPECT_EQ(carMap().zoom(), map().zoom());
    EXPECT_LT(carMap().centerPoint().calcDistance(map().centerPoint()), 1);
    ui.tap("centerButton");

    setOut(attemptTo({destinationAt(kFreewayTrip.to)}));
    driveFor(4);
    ui.useExternalWindow(true);
    EXPECT_THAT(ui.text("streetNameLabel"), HasSubstr("I-28"));
    EXPECT_TRUE(carMap().is3D());
    shoot("car-plain");

    ui.useExternalWindow(false);
    ui.application().setExternalScreenConnected(false);
    EXPECT_FALSE(flow().hasExternalDisplay());
    ui.application().setExternalScreenConnected(true);
    EXPECT_TRUE(carMap().hasRoute());
}

class CarOfMake : public Car, public testing::WithParamInterface<Make> {
public:
    static std::string nameOf(const testing::TestParamInfo<Make>& test) { return makeName(test.param); }
};

TEST_P(CarOfMake, TapsDragsAndFlingsOnItsMap) {
    getIn();
    plugIn(GetParam());
    EXPECT_EQ(middleOf(ui.find("zoomInButton")).x < carMap().width() / 2, GetParam() == Make::JVC);
    ui.waitUntil([&] {
        return std::ranges::any_of(server.requests(Service::Accounts), [](const std::string& request) {
            return request.find(makeName(GetParam())) != std::string::npos;
        });
    });

    const int zoom = carMap().zoom();
    tap("zoomOutButton");
    EXPECT_EQ(carMap().zoom(), zoom - 1);

    const KTNav::GeoPoint here = carMap().centerPoint();
    const KTCore::Vector2i before = carMap().worldToView(here);
    fling({400, 200}, {100, 60});
    ui.settle();
    EXPECT_NEAR(carMap().worldToView(here).x - before.x, 100, 4);
    EXPECT_NEAR(carMap().worldToView(here).y - before.y, 60, 4);
    tap("centerButton");
    EXPECT_LT(carMap().centerPoint().calcDistance(here), 1);

    setOutOnErrands();
    driveFor(3);
    shoot("car-" + makeName(GetParam()));
    const int current = list().selectedRow();
    const float start = list().contentOffset().y;
    fling({700, 200}, {0, 60});
    const float atTheLift = list().contentOffset().y;
    EXPECT_NEAR(start - atTheLift, 60, 2);
    advance(1000);
    EXPECT_LT(list().contentOffset().y, atTheLift - 20);
    EXPECT_GE(list().contentOffset().y, 0);
    tap(list().cellAt(list().visibleRows()[1]));
    EXPECT_EQ(list().selectedRow(), current);

    tap("listButton");
    EXPECT_FALSE(ui.has("maneuverListPane"));
    unplug();
    EXPECT_FALSE(ui.has("zoomInButton"));
    EXPECT_TRUE(ui.has("compactNav"));
}

INSTANTIATE_TEST_SUITE_P(Every, CarOfMake, testing::Values(Make::Pioneer, Make::JVC, Make::Clarion), CarOfMake::nameOf);

TEST_F(Car, SaysWhenNoCarDisplayCanConnect) {
    const LogCapture quiet;
    // Something that is no socket stands where the socket belongs.
    std::filesystem::create_directories(KTPlatform::AccessoryManager::socketPath());
    startByDay();
    ASSERT_TRUE(ui.waitFor("Car Displays Cannot Connect"));
    EXPECT_TRUE(ui.shows("Make that folder writable"));
}

TEST_F(Car, AJVCAndAClarionHearSpeechBeginAndEnd) {
    struct Case {
        Make make;
        Bytes begins;
        Bytes ends;
    };
    const Case cases[] = {
        {Make::JVC, {0x90, 2, 0, 1, 0, 0}, {0x90, 2, 0, 0, 0, 0}},
        {Make::Clarion, {0xAB, 4, 0x0B, 2, 0, 0, 3, 0, 1, 1}, {0xAB, 4, 0x0B, 2, 0, 0, 3, 0, 2, 1}},
    };
    const auto holds = [](const Bytes& received, const Bytes& part) {
        return std::search(received.begin(), received.end(), part.begin(), part.end()) != received.end();
    };
    const auto awaitSilence = [this] {
        withoutFrames([this] { ui.waitUntil([] { return !KTNav::GuidanceManager::isVoicePlaying(); }); });
    };
    getIn();
    setOutOnErrands();
    for (const Case& each : cases) {
        driveFor(2);
        awaitSilence();
        plugIn(each.make);
        tap("onDemandButton");
        ASSERT_TRUE(ui.waitUntil(KTNav::GuidanceManager::isVoicePlaying));
        const Bytes whileSpeaking = peer->receive();
        EXPECT_TRUE(holds(whileSpeaking, each.begins));
        EXPECT_FALSE(holds(whileSpeaking, each.ends));
        awaitSilence();
        EXPECT_TRUE(holds(peer->receive(), each.ends));
        unplug();
    }
}

TEST_F(Car, TheListComesToRestOnWholeRowsWithTheStartAtTheBottom) {
    getIn();
    plugIn(Make::Pioneer);
    setOutOnErrands();
    const auto pane = ui.find<ManeuverListPane>("maneuverListPane");
    const auto onWholeRows = [&](const char* when) {
        const KTUI::TableView& table = list();
        const float rowHeight = table.rowHeight();
        ASSERT_GT(table.contentSize().height, table.height()) << "a list that fits shows nothing";
        EXPECT_EQ(std::fmod(table.contentOffset().y, rowHeight), 0) << "the top row is cut " << when;
        EXPECT_EQ(std::fmod(table.height(), rowHeight), 0) << "the bottom row is cut " << when;
        const bool firstOnTop = PrefsManager::get(PrefBooleanName::ManeuverListFirstOnTop);
        EXPECT_EQ(firstOnTop ? table.frame().y : table.frame().bottom(), firstOnTop ? 0 : pane->height()) << when;
        const KTUI::Rect selected = table.rectForRow(table.selectedRow());
        EXPECT_GE(selected.y, table.contentOffset().y) << when;
        EXPECT_LE(selected.bottom(), table.contentOffset().y + table.height()) << when;
    };
    onWholeRows("on setting out");
    const int first = list().selectedRow();
    drive([&] { return list().selectedRow() != first; });
    advance(1000);
    onWholeRows("after the first turn");
    shoot("car-list");
    PrefsManager::set(PrefBooleanName::ManeuverListFirstOnTop, true);
    ui.settle();
    onWholeRows("with the start on top");
}

TEST_F(Car, AListThatFitsStandsAtTheStartInTheListsOwnColour) {
    getIn(kShortTrip.from);
    plugIn(Make::Pioneer);
    guide(attemptTo({destinationAt(kShortTrip.to)}));
    ui.settle();
    const auto pane = ui.find<ManeuverListPane>("maneuverListPane");
    const struct {
        bool firstOnTop;
        bool night;
        const char* shot;
    } views[] = {{false, false, "car-short-list"},
                 {false, true, "car-short-list-night"},
                 {true, false, "car-short-list-first-on-top"},
                 {true, true, "car-short-list-first-on-top-night"}};
    for (const auto& [firstOnTop, night, shot] : views) {
        SCOPED_TRACE(shot);
        PrefsManager::set(PrefBooleanName::ManeuverListFirstOnTop, firstOnTop);
        setNight(night);
        ui.settle();
        const KTUI::TableView& table = list();
        ASSERT_LT(table.contentSize().height, pane->height()) << "the trip has room to spare";
        EXPECT_EQ(table.height(), table.contentSize().height) << "every row whole, and nothing beyond them";
        EXPECT_EQ(table.contentOffset().y, 0);
        EXPECT_EQ(firstOnTop ? table.frame().y : table.frame().bottom(), firstOnTop ? 0 : pane->height());
        EXPECT_EQ(pane->backgroundColor(), table.backgroundColor()) << "the room beside the rows reads as the list";
        // Above the text of the row that ends the trip, which is not the current one, and amid the room beside.
        const KTUI::Rect lastRow = table.convertTo(table.rectForRow(firstOnTop ? 2 : 0), nullptr);
        const KTUI::Rect room = pane->convertTo(pane->bounds(), nullptr);
        const float roomY = firstOnTop ? (lastRow.bottom() + room.bottom()) / 2 : (room.y + lastRow.y) / 2;
        EXPECT_EQ(ui.pixel({room.center().x, roomY}), ui.pixel({lastRow.right() - 2, lastRow.y + 4}))
            << "the room beside the rows wears their colour";
        shoot(shot);
    }
}

TEST_F(Car, NumbersOfTwoDigitsKeepTheirSizeAMarginAndTheColumns) {
    constexpr float kLeastMargin = 8;
    getIn();
    plugIn(Make::Pioneer);
    setOutOnErrands();
    // Night reloads the list, which brings the current row back into view.
    setNight(true);
    list().setContentOffset({0, 0});
    ui.settle();
    std::vector<float> distanceColumns;
    int numbers = 0;
    for (const auto& cell : list().visibleCells<ManeuverCell>()) {
        // The number, the description and the distance, in the order the row adds them.
        std::vector<KTUI::Label*> labels;
        for (const KTUI::ViewPtr& view : cell->contentView()->subviews()) {
            if (auto* label = dynamic_cast<KTUI::Label*>(view.get()); label && !label->text().empty()) {
                labels.push_back(label);
            }
        }
        ASSERT_GE(labels.size(), 3U);
        const KTUI::Label& number = *labels[0];
        ASSERT_TRUE(number.text().ends_with('.')) << number.text();
        numbers += number.text().size() > 2 ? 1 : 0;
        // Set right, the number's ink begins its own width left of the label's right edge, at the size it was given.
        const float inkLeft = number.frame().right() - number.font().measure(number.text()).width;
        EXPECT_GE(inkLeft, kLeastMargin) << number.text();
        distanceColumns.push_back(labels[2]->frame().x);
    }
    EXPECT_GT(numbers, 0) << "the top of the list shows a number of two digits";
    EXPECT_EQ(std::ranges::count(distanceColumns, distanceColumns.front()), std::ssize(distanceColumns))
        << "the distances stand in one column";
    shoot("car-list-top-night");
}

TEST_F(Car, TheMapsCreditKeepsToTheFootInTheCornerTheButtonsLeaveFree) {
    const std::vector<std::string> controls{"mapOptionsView", "centerButton", "zoomInButton", "zoomOutButton"};
    // The credit's foot may stand no further from the screen's than the margin that a head unit is given.
    constexpr float kFootRoom = 20;
    getIn();
    for (const Make make : {Make::Pioneer, Make::JVC, Make::Clarion}) {
        SCOPED_TRACE(makeName(make));
        plugIn(make);
        awaitMap();
        ASSERT_TRUE(ui.has("bingLogo"));
        const KTUI::ViewPtr credit = ui.find("bingLogo");
        const KTUI::Rect area = credit->convertTo(credit->bounds(), nullptr);
        EXPECT_GE(area.bottom(), carMap().height() - kFootRoom);
        EXPECT_LE(area.bottom(), carMap().height());
        const bool buttonsOnLeft = make == Make::JVC;
        EXPECT_EQ(area.center().x > carMap().width() / 2, buttonsOnLeft);
        for (const std::string& name : controls) {
            const KTUI::ViewPtr control = ui.find(name);
            EXPECT_FALSE(control->convertTo(control->bounds(), nullptr).intersects(area)) << name;
        }
        shoot("car-credit-" + makeName(make));
        unplug();
    }
    plugIn(Make::Pioneer);
    std::vector<std::string> withTheCredit = controls;
    withTheCredit.emplace_back("bingLogo");
    // The traffic map draws the same data and shows the credit too, and the names keep clear of it on both.
    tap("mapOptionsView");
    tap("Traffic");
    awaitMap();
    ASSERT_TRUE(ui.has("bingLogo"));
    EXPECT_THAT(namesAndControlsOverlap(carMap(), withTheCredit), IsEmpty()) << "traffic";
    tap("mapOptionsView");
    tap("3D");
    awaitMap();
    ASSERT_TRUE(carMap().is3D());
    ASSERT_TRUE(ui.has("bingLogo"));
    EXPECT_THAT(namesAndControlsOverlap(carMap(), withTheCredit), IsEmpty()) << "3D";
    setNight(true);
    shoot("car-credit-3d-night");
    // A route brings its own provider's modes, which draw the same data and so credit it as well. The bars of the
    // first fix have faded over the three units and the modes, on a busy machine, so the car stands a moment first.
    receiver.standAt(kCentre.as<KTNav::GeoPoint>());
    setOutOnErrands();
    awaitMap();
    ASSERT_TRUE(carMap().is3D());
    ASSERT_TRUE(ui.has("bingLogo"));
    withTheCredit.insert(withTheCredit.end(), {"guidanceBar", "listButton"});
    EXPECT_THAT(namesAndControlsOverlap(carMap(), withTheCredit), IsEmpty()) << "3D on a route";
    shoot("car-credit-route-3d-night");
    tap("mapOptionsView");
    tap("Road");
    awaitMap();
    ASSERT_FALSE(carMap().is3D());
    EXPECT_TRUE(ui.has("bingLogo")) << "Road on a route";
}

TEST_F(Car, TheRoundButtonsOnBothScreensShowTheirRimAtNight) {
    constexpr float kInsideTheFill = 5;
    // What the edge of a control needs beside what lies next to it.
    constexpr float kLeastRimContrast = 3;
    getIn();
    plugIn(Make::Clarion);
    setOutOnErrands();
    // Hidden, the list leaves its button the plain fill of the others rather than the accent.
    tap("listButton");
    setNight(true);
    ui.settle();
    struct Screen {
        bool isTheCar;
        std::vector<std::string> buttons;
    };
    const Screen screens[] = {{true, {"mapOptionsView", "listButton", "zoomInButton", "zoomOutButton"}},
                              {false, {"mapOptionsView", "zoomInButton", "zoomOutButton"}}};
    for (const auto& [onTheCar, buttons] : screens) {
        ui.useExternalWindow(onTheCar);
        for (const std::string& name : buttons) {
            const auto button = ui.find(name);
            // Above the glyph, on the rim and just inside it.
            const auto pixelAt = [&](float y) {
                return ui.pixel(button->convertTo({button->width() / 2, y}, nullptr));
            };
            EXPECT_GT(contrastOf(pixelAt(0), pixelAt(kInsideTheFill)), kLeastRimContrast)
                << name << (onTheCar ? " on the car" : " on the phone");
        }
        shoot(onTheCar ? "car-round-buttons-night" : "phone-round-buttons-night");
    }
}

TEST_F(Car, KeepsThePerspectiveMapsStreetNamesFromUnderItsButtonsWhereverTheyStand) {
    const std::vector<std::string> controls{"guidanceBar",  "mapOptionsView", "listButton", "centerButton",
                                            "zoomInButton", "zoomOutButton",  "bingLogo"};
    getIn();
    plugIn(Make::Pioneer);
    setOutOnErrands();
    ASSERT_TRUE(carMap().is3D());
    const auto zoomInX = [this] { return middleOf(ui.find("zoomInButton")).x; };
    const float besideTheList = zoomInX();
    EXPECT_THAT(namesAndControlsOverlap(carMap(), controls), IsEmpty()) << "beside the list";
    tap("listButton");
    EXPECT_GT(zoomInX(), besideTheList);
    EXPECT_THAT(namesAndControlsOverlap(carMap(), controls), IsEmpty()) << "without the list";

    unplug();
    plugIn(Make::JVC);
    ASSERT_LT(zoomInX(), besideTheList);
    EXPECT_THAT(namesAndControlsOverlap(carMap(), controls), IsEmpty()) << "on the left";
}

TEST_F(Car, ChoosesManeuversFromTheListInManualGuidance) {
    getIn();
    setOutOnErrands(true);
    plugIn(Make::Clarion);
    // The list runs upwards.
    tap(list().cellAt(list().selectedRow() - 2));
    EXPECT_THAT(ui.text("turnHeading"), HasSubstr("Turn 3 of"));
    tap("prevManeuverButton");
    EXPECT_THAT(ui.text("turnHeading"), HasSubstr("Turn 2 of"));
    shoot("car-manual");
}

TEST_F(Car, PagesThroughTheIncidentsOfASign) {
    getIn(kRoadWorks);
    plugIn(Make::Pioneer);
    tap("mapOptionsView");
    shoot("car-options");
    tap("Traffic");
    awaitMap();
    peer->tap(carMap().width() / 2, carMap().height() / 2);
    shoot("car-incident");
    ASSERT_TRUE(ui.has("incidentDetailsContainer"));

    // The sample town's incidents lie too far apart to share a sign.
    const auto pages = carScreen()->incidentDetailsScrollView();
    const auto dots =
        std::static_pointer_cast<KTUI::PageControl>(pages->superview()->find("incidentDetailsPageControl"));
    pages->setContentSize({2 * pages->width(), pages->height()});
    dots->setNumberOfPages(2);
    fling(middleOf(pages), {-80, 0});
    advance(1000);
    ui.settle();
    EXPECT_EQ(pages->contentOffset().x, pages->width());
    EXPECT_EQ(dots->currentPage(), 1);
}

TEST_F(Car, AUnitThatWaitedIsTakenOnceTheFirstIsUnplugged) {
    getIn();
    plugIn(Make::JVC);
    const HeadUnitPeer second(Make::Clarion);
    second.send({});
    EXPECT_THAT(second.receive(), testing::IsEmpty());

    peer.reset();
    ASSERT_TRUE(ui.waitUntil([] {
        const ExternalTouchDeviceInterface* link = flow().externalTouchInterface();
        return link && link->authComplete() && link->accessory()->manufacturer() == "Clarion";
    }));
    ui.settle();
    EXPECT_EQ(second.receive(), (HeadUnitPeer::Bytes{0xA8, 0x04, 0x0A, 0x02, 0, 0, 0, 0}));
    const int zoom = carMap().zoom();
    const KTUI::Point button = middleOf(ui.find("zoomOutButton"));
    second.tap(button.x, button.y);
    ui.settle();
    EXPECT_EQ(carMap().zoom(), zoom - 1);
}

TEST_F(Car, TheLinkRestsInTheBackgroundAndOutlastsOtherAccessories) {
    getIn();
    plugIn(Make::JVC);
    std::optional<HeadUnitPeer> second(Make::Clarion);
    second.reset();
    peer->send({0});
    ASSERT_TRUE(flow().externalTouchInterface());
    EXPECT_EQ(flow().externalTouchInterface()->accessory()->manufacturer(), "JVC");

    const KTUI::Point button = middleOf(ui.find("zoomOutButton"));
    peer->touch(Phase::Down, button.x, button.y);
    ui.application().enterBackground();
    EXPECT_FALSE(flow().externalTouchInterface() || flow().hasExternalDisplay());
    ui.application().enterForeground();
    ui.settle();
    const int zoom = carMap().zoom();
    tap("zoomOutButton");
    EXPECT_EQ(carMap().zoom(), zoom - 1);

    // A key reported again and again opens the companion once a second.
    desktop.schemes = {"AppRadio"};
    for (int presses = 0; presses < 3; ++presses) {
        KTCore::EventManager::broadcastEvent(EVENT_EXTERNAL_KEY, 0, 1);
    }
    advance(1000);
    KTCore::EventManager::broadcastEvent(EVENT_EXTERNAL_KEY, 0, 1);
    EXPECT_THAT(desktop.openedURLs, testing::ElementsAre("AppRadio://", "AppRadio://"));
}

TEST_F(Car, InAutomaticModeTheFirstFixTurnsEveryScreenToNightWhereTheSunIsDown) {
    // 2024-12-21 00:00 UTC: late afternoon in the town where the last run ended, evening in Washington.
    constexpr double kWinterEvening = 1734739200;
    constexpr KTNav::GeoPoint kWashington{38.928, -77.040};
    getIn();
    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_AUTOMATIC);
    // The phone on its lists, which have no map of their own to follow, and on its map.
    for (const bool phoneShowsItsMap : {false, true}) {
        SCOPED_TRACE(phoneShowsItsMap ? "the phone on its map" : "the phone on its lists");
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        ui.settle();
        terminate();
        KTPlatform::Clock::freeze(kWinterEvening);
        startWithoutFix();
        ui.useExternalWindow(false);
        if (phoneShowsItsMap) {
            ui.tap("mapButton");
        }
        ASSERT_TRUE(carScreen());
        EXPECT_EQ(carMap().nightMode(), KTNav::NightMode::None) << "still by the place where the last run ended";
        EXPECT_FALSE(NightLook::isNight());

        receiver.standAt(kWashington);
        ui.settle();
        EXPECT_NE(carMap().nightMode(), KTNav::NightMode::None) << "the car's map";
        EXPECT_TRUE(NightLook::isNight()) << "the lists";
        if (phoneShowsItsMap) {
            EXPECT_NE(map().nightMode(), KTNav::NightMode::None) << "the phone's map";
        }
    }
}

} // namespace
} // namespace Testing
