#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/log/GuidanceLogManager.h"
#include "app/screens/settings/GeneralSettingsViewController.h"
#include "app/screens/tests/settings/SettingsFixture.h"
#include "app/services/social/FacebookLayer.h"
#include "app/stores/DestinationManager.h"
#include "tests/support/services/ServiceSteps.h"
#include "tests/support/ui/ColourFamily.h"

namespace Testing {
namespace {

using namespace SampleTown;
using namespace testing;
using Pref = PrefBooleanName;
using RouteType = KTNav::Route::Type;

constexpr const char* kDriving = "Driving & Traffic Options";
constexpr const char* kTrafficNotice = "is only used when calculating Fastest Route.";

struct Switch {
    const char* screen;
    const char* text;
    Pref pref;
    bool showsInverse = false;
};

constexpr Switch kSwitches[] = {
    {"General", "Put the first direction on top of the directions list.", Pref::ManeuverListFirstOnTop},
    {"General", "Use High Accuracy GPS Mode", Pref::SensorUseHighPower},
    {"General", "Disable Compass Interference Warnings", Pref::CompassInterferenceWarning, true},
    {"General", "Parking Spot Prompt", Pref::ShowSaveParkingOnMap},
    {kDriving, "Avoid Freeways", Pref::RouteAvoidFreeways},
    {kDriving, "Avoid Toll Roads", Pref::RouteAvoidTollRoads},
    {kDriving, "Use Traffic Data", Pref::RouteUseTraffic},
    {kDriving, "Send Anonymous Navigation Data", Pref::EnableTrafficProbe},
    {kDriving, "Show Incidents on Traffic Map", Pref::ShowTrafficIncidents},
    {kDriving, "Optimize Stops Order", Pref::OptimizeWaypointOrder},
    {"Voice & Sound", "Pause Music Player for Voice", Pref::PauseMusicForGuidance},
    {"Voice & Sound", "Notification of Lost GPS Signal", Pref::SupressLostSignalVoiceNotification, true},
    {"Voice & Sound", "Button Click Sounds", Pref::SoundFX},
    {"Map Settings", "Show Speed Limit on Map (when available)", Pref::ShowSpeedLimit},
    {"Map Settings", "Show Current Speed on Map", Pref::ShowCurrentSpeed},
    {"Map Settings", "Show Current Speed Warning Colors", Pref::ShowSpeedWarning},
    {"Facebook", "Facebook Check In", Pref::OfferFBCheckinOnArrive},
};

class Preferences : public SettingsFixture {
protected:
    void recalculate() {
        const KTCore::ObjectRef<KTNav::Route> old = guidance().currentRoute();
        receiver.standAt(kTollTrip.from.as<KTNav::GeoPoint>());
        ui.tap("Recalculate");
        ui.waitUntil([&] { return guidance().currentRoute() != old && guidance().state() == GUIDANCE_LAYER_GUIDING; });
    }

    static int storedCount() { return DestinationManager::get()->queryRecentDestinations().getCount(); }
    static Destination* store(const Site& site) {
        return DestinationManager::get()->findOrAddDestination(destinationAt(site));
    }
};

TEST_F(Preferences, EverySwitchChangesItsPreferenceForGood) {
    start();
    EventLog events{EVENT_COMPASS_WARNING_PREF_CHANGED};
    std::map<Pref, bool> wanted;
    for (const Switch& entry : kSwitches) {
        wanted[entry.pref] = !PrefsManager::get(entry.pref);
        open(entry.screen);
        ui.tap(entry.text);
        EXPECT_EQ(isOn(entry.text), wanted[entry.pref] != entry.showsInverse) << entry.text;
    }
    EXPECT_THAT(events.take(), SizeIs(1));

    restart();
    for (const Switch& entry : kSwitches) {
        open(entry.screen);
        EXPECT_EQ(PrefsManager::get(entry.pref), wanted[entry.pref]) << entry.text;
        EXPECT_EQ(isOn(entry.text), wanted[entry.pref] != entry.showsInverse) << entry.text;
    }
}

TEST_F(Preferences, TheKeysTurnTheSwitchesForGood) {
    start();
    open("Voice & Sound");
    const bool paused = PrefsManager::get(Pref::PauseMusicForGuidance);
    const bool clicks = PrefsManager::get(Pref::SoundFX);
    const auto focusOn = [&](const std::string& name) {
        for (int stops = 0;
             stops < 10 && (!ui.window().focusedControl() || ui.window().focusedControl()->name() != name); ++stops) {
            ui.press(KTUI::Key::Tab);
        }
        ASSERT_TRUE(ui.window().focusedControl()) << name;
        ASSERT_EQ(ui.window().focusedControl()->name(), name);
    };
    focusOn("Pause Music Player for Voice");
    ui.window().sendKey({KTUI::Key::None, " "});
    ui.settle();
    EXPECT_EQ(isOn("Pause Music Player for Voice"), !paused);
    ui.screenshot("settings-audio-switch-focused");
    PrefsManager::set(PrefIntegerName::NightMode, NIGHT_MODE_ON);
    focusOn("volumeView");
    ui.screenshot("settings-audio-slider-focused");
    focusOn("Button Click Sounds");
    ui.press(KTUI::Key::Return);
    EXPECT_EQ(isOn("Button Click Sounds"), !clicks);

    restart();
    EXPECT_EQ(PrefsManager::get(Pref::PauseMusicForGuidance), !paused);
    EXPECT_EQ(PrefsManager::get(Pref::SoundFX), !clicks);
}

TEST_F(Preferences, EveryChoiceIsAnnouncedAndKept) {
    const std::tuple<const char*, const char*, const char*> choices[] = {
        {"General", "Miles", "Kilometers"}, {"General", "1x", "4x"},
        {kDriving, "Drive", "Walk"},        {kDriving, "Fastest Route", "Shortest Route"},
        {"Map Settings", "1 GB", "2 GB"},   {"Map Settings", "Auto Mode", "Night Mode"}};
    start();
    PrefsManager::set(Pref::RouteUseTraffic, false);
    PrefsManager::set(PrefFloatName::PreflightSpeed, 3.0F);
    ui.tap("menuButton");
    ui.tap("Settings");
    ASSERT_TRUE(active<GeneralSettingsViewController>());
    EXPECT_FALSE(isOn("2x") || isOn("4x"));
    EXPECT_FALSE(ui.shows("Lock the display"));

    EventLog events{EVENT_SIMULATION_SPEED_CHANGED, EVENT_NIGHT_MODE_CHANGED};
    for (const auto& [screen, other, wanted] : choices) {
        open(screen);
        ui.tap(wanted);
    }
    EXPECT_THAT(events.take(),
                ElementsAre(Event{EVENT_SIMULATION_SPEED_CHANGED}, Event{EVENT_NIGHT_MODE_CHANGED, NIGHT_MODE_ON}));

    restart();
    for (const auto& [screen, other, wanted] : choices) {
        open(screen);
        EXPECT_TRUE(isOn(wanted) && !isOn(other)) << wanted;
    }
    EXPECT_TRUE(ui.shows("MB of 2048 MB"));
    EXPECT_EQ(PrefsManager::get(PrefFloatName::PreflightSpeed), 4);
}

TEST_F(Preferences, TheUnitsAreThoseShownAndSpoken) {
    start(kFreewayTrip.from);
    open("General");
    ui.tap("Kilometers");
    guide(attemptTo({destinationAt(kFreewayTrip.to)}));
    const auto saysMeters = Contains(HasSubstr("meters"));
    driveUntil([&] { return Value(audio.spoken(), saysMeters); });
    EXPECT_THAT(audio.spoken(), Not(Contains(AnyOf(HasSubstr(" mile"), HasSubstr(" feet")))));
    EXPECT_THAT(ui.texts(), Contains(ContainsRegex("(^| )k?m$")));
}

TEST_F(Preferences, TheMapFollowsTheSpeedSignsAndTheNightMode) {
    start();
    guide(attemptTo({destinationAt(kShortTrip.to)}));
    const auto choose = [this](const std::string& control) {
        open("Map Settings");
        ui.tap(control);
        ui.tap("mapButton");
        receiver.standAt(kCentre.as<KTNav::GeoPoint>());
        settle();
        ui.settle();
    };
    const auto brightness = [this] { return ui.pixel({200, 450}).green; };
    choose("Day Mode");
    ui.waitFor("combinedSpeedContainer");
    EXPECT_GT(brightness(), 0.6);
    choose("Night Mode");
    EXPECT_LT(brightness(), 0.4);

    choose("Show Current Speed on Map");
    EXPECT_TRUE(ui.has("speedLimitContainer"));
    choose("Show Speed Limit on Map (when available)");
    EXPECT_FALSE(ui.has("speedLimitContainer") || ui.has("combinedSpeedContainer") || ui.has("currentSpeedContainer"));
}

TEST_F(Preferences, AChangeToTheGuidedRouteIsRecalculatedOrTakenBack) {
    start(kTollTrip.from);
    PrefsManager::set(Pref::RouteUseTraffic, true);
    guide(attemptTo({destinationAt(kTollTrip.to)}));
    const double overTheBridge = guidance().currentRoute()->getTotalDistance();
    open(kDriving);
    for (const char* control : {"Shortest Route", "Avoid Freeways", "Avoid Toll Roads", "Walk", "Use Traffic Data"}) {
        const bool wasOn = isOn(control);
        ui.tap(control);
        ui.tap("Cancel");
        EXPECT_EQ(isOn(control), wasOn) << control;
    }
    for (const char* control : {"Fastest Route", "Drive", "Optimize Stops Order", "Show Incidents on Traffic Map"}) {
        ui.tap(control);
        EXPECT_FALSE(ui.front<KTUI::Alert>()) << control;
    }

    ui.tap("Avoid Toll Roads");
    recalculate();
    EXPECT_GT(guidance().currentRoute()->getTotalDistance(), 1.5 * overTheBridge);

    open(kDriving);
    ui.tap("Shortest Route");
    recalculate();
    EXPECT_EQ(guidance().currentRoute()->getOptions().m_type, RouteType::Shortest);

    open(kDriving);
    ui.tap("Use Traffic Data");
    EXPECT_FALSE(ui.front<KTUI::Alert>());
    for (const char* control : {"Use Traffic Data", "Shortest Route"}) {
        ui.tap(control);
        EXPECT_TRUE(ui.shows(kTrafficNotice)) << control;
        ui.tap("OK");
    }

    ui.tap("Walk");
    recalculate();
    EXPECT_TRUE(guidance().isGuidancePedestrian());
    open(kDriving);
    ui.tap("Avoid Freeways");
    EXPECT_FALSE(ui.front<KTUI::Alert>());
}

TEST_F(Preferences, TheOrderOfStopsIsAskedAboutOnlyWithSeveral) {
    start();
    guide(attemptTo({destinationAt(kPizzeria), destinationAt(kHouse)}));
    open(kDriving);
    const bool wasOn = isOn("Optimize Stops Order");
    ui.tap("Optimize Stops Order");
    ui.tap("Cancel");
    EXPECT_EQ(PrefsManager::get(Pref::OptimizeWaypointOrder), wasOn);
}

TEST_F(Preferences, ClearingKeepsWhatIsSavedAndTheResetErasesTheRest) {
    constexpr const char* kChosenVoice = "2";
    start();
    store(kCafe)->setSaved(true);
    store(kMuseum);
    open("General");
    ui.tap("Kilometers");
    for (const char* button : {"Clear Unsaved Addresses", "Reset to Factory Defaults"}) {
        ui.tap(button);
        ui.tap("Cancel");
    }
    EXPECT_EQ(storedCount(), 2);
    ui.tap("Clear Unsaved Addresses");
    ui.tap("Clear");
    EXPECT_EQ(storedCount(), 1);
    EXPECT_TRUE(store(kCafe)->isSaved());

    app().facebookLayer()->authorize();
    ui.application().openURL(answerSocialLogIn(server, desktop.openedURLs.back(), "Ada"));
    PrefsManager::set(Pref::RouteAvoidFreeways, true);
    guide(attemptTo({destinationAt(kHouse)}));
    EventLog events{KTNav::EVENT_CACHES_CLEARED, EVENT_FACEBOOK_LOGOUT, EVENT_USER_DATA_RESET};
    PrefsManager::set(PrefStringName::VoiceId, kChosenVoice);
    open("General");
    ui.tap("Reset to Factory Defaults");
    const std::shared_ptr<KTUI::Alert> question = ui.front<KTUI::Alert>();
    ASSERT_TRUE(question);
    ASSERT_NE(question->stopButton(), KTUI::Dialog::kNoButton) << "erasing is drawn as the stop red";
    EXPECT_EQ(question->buttons().at(question->stopButton()), "Reset");
    EXPECT_TRUE(drawsAsStop(ui, "Reset"));
    ui.screenshot("settings-factory-reset");
    ui.tap("Reset");
    EXPECT_THAT(events.take(), ElementsAre(Event{KTNav::EVENT_CACHES_CLEARED}, Event{EVENT_FACEBOOK_LOGOUT},
                                           Event{EVENT_USER_DATA_RESET}));
    EXPECT_FALSE(active<GeneralSettingsViewController>());

    restart();
    EXPECT_FALSE(guidance().isGuidanceActive() || guidance().hasAutoRoute() || guidance().hasLastRoute());
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(KTNav::getUnitSystem(), KTNav::GeoMath::UnitSystem::Imperial);
    EXPECT_FALSE(PrefsManager::get(Pref::RouteAvoidFreeways));
    EXPECT_FALSE(app().facebookLayer()->validSession());
    EXPECT_EQ(PrefsManager::get(PrefStringName::VoiceId).str(), kChosenVoice) << "it stays with the installed voices";
    KTNav::GuidanceLogManager::LogList logs;
    KTNav::GuidanceLogManager::getLogs(logs, KTCore::File::Root::Caches);
    EXPECT_TRUE(logs.isEmpty());
}

TEST_F(Preferences, TheSocialSwitchLogsInOnceAndOut) {
    start();
    open("Facebook");
    const auto answer = [this](const std::string& name) {
        ui.application().openURL(answerSocialLogIn(server, desktop.openedURLs.back(), name));
        ui.settle();
    };
    ui.tap("Facebook Places");
    ui.tap("Facebook Places");
    ASSERT_THAT(desktop.openedURLs, SizeIs(1));
    answer("");
    EXPECT_FALSE(ui.front<KTUI::Alert>() || isOn("Facebook Places"));

    const auto schemes = std::exchange(desktop.schemes, {});
    ui.tap("Facebook Places");
    ui.waitFor("Facebook error");
    ui.tap("OK");

    desktop.schemes = schemes;
    ui.tap("Facebook Places");
    answer("Ada");
    EXPECT_TRUE(isOn("Facebook Places"));
    ui.tap("Facebook Places");
    EXPECT_FALSE(isOn("Facebook Places") || app().facebookLayer()->validSession());

    ui.tap("button");
    EXPECT_THAT(desktop.openedURLs.back(), StartsWith("https://www.facebook.com/"));
}

TEST_F(Preferences, TheTextsNameThisComputerAndItsMusicPlayer) {
    startWithoutFix();
    for (const char* screen : {"General", kDriving, "Voice & Sound", "Map Settings", "Quorvel-ID"}) {
        flow().setPopBeforeNextPush(true);
        open(screen);
        ui.settle();
        for (const std::string& text : ui.texts()) {
            EXPECT_THAT(text, Not(ContainsRegex("iPad|iPhone|iPod|iTunes"))) << screen;
        }
    }
    EXPECT_TRUE(ui.shows("your desktop login"));
    open("Map Settings");
    EXPECT_TRUE(ui.shows("stores your most recently used maps on this computer"));
}

} // namespace
} // namespace Testing
