#include "KTCore/event/EventManager.h"
#include "KTPlatform/Clock.h"
#include "KTPlatform/Storage.h"
#include "KTUI/Alert.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/app/AppFixture.h"
#include "tests/support/core/FullDisk.h"
#include "tools/config/ConfigCipher.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTPlatform::Storage::cachesDirectory;
using KTPlatform::Storage::documentsDirectory;
using testing::SizeIs;

class LifeCycle : public AppFixture {
protected:
    static std::string storedUpdate() { return cachesDirectory() + "/server/xml/config.enc"; }
    static std::string activeName() { return app().getConfig()->getString("Application", "Name"); }

    /// Also becomes the configuration among the documents, from the next launch on.
    std::string configNamed(const char* name, int version) {
        configure("Application", "Name", name);
        configure("Application", "ConfigVersion", std::to_string(version));
        return encipheredConfig();
    }

    void serveUpdate(const std::string& bytes) const { writeFile(server.dataDirectory() / "config.enc", bytes); }

    void goAwayAndComeBack() {
        ui.application().enterBackground();
        ui.application().enterForeground();
        settle();
    }
};

TEST_F(LifeCycle, KeepsPreferencesAndDestinationsAndSurvivesTheirDamage) {
    launch();
    PrefsManager::set(PrefBooleanName::RouteAvoidTollRoads, true);
    DestinationManager::get()->setHomeDestination(destinationAt(kHouse));
    DestinationManager::get()->findOrAddDestination(destinationAt(kAccentedCafe))->setFavorite(true);
    relaunch();
    EXPECT_TRUE(PrefsManager::get(PrefBooleanName::RouteAvoidTollRoads));
    EXPECT_EQ(*DestinationManager::get()->getHomeDestination(), *destinationAt(kHouse));
    EXPECT_STREQ(DestinationManager::get()->queryFavoriteDestinations()[0]->getName(), kAccentedCafe.name);
    terminate();

    const std::string destinations = readFile(documentsDirectory() + "/Destinations.xml");
    const std::string cutShort = destinations.substr(0, destinations.find(kAccentedCafe.streetLine));
    writeFile(documentsDirectory() + "/Destinations.xml", cutShort);
    writeFile(documentsDirectory() + "/preferences.xml", "<Prefs><RouteAvoid\xff");
    launchAt();
    EXPECT_FALSE(PrefsManager::get(PrefBooleanName::RouteAvoidTollRoads));
    EXPECT_NE(DestinationManager::get()->findDestination(*destinationAt(kHouse)->getAddress()), nullptr);
    EXPECT_EQ(readFile(documentsDirectory() + "/Destinations.xml.damaged-1"), cutShort);
    guide(attemptTo({destinationAt(kHouse)}));
}

TEST_F(LifeCycle, TellsOnceWhenWhatTheUserKeepsCannotBeSaved) {
    const LogCapture quiet;
    launch();
    ui.settle();
    EXPECT_FALSE(ui.front<KTUI::Alert>());
    {
        const FullDisk full(100);
        DestinationManager::get()->findOrAddDestination(destinationAt(kHouse));
        EXPECT_NE(DestinationManager::get()->saveState(), 0);
        PrefsManager::saveState();
        ui.settle();
    }
    const auto alert = ui.front<KTUI::Alert>();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(ui.shows("Changes Are Not Being Saved"));
    EXPECT_TRUE(ui.shows("Free some space"));
    alert->dismiss(0);
    ui.settle();
    EXPECT_FALSE(ui.front<KTUI::Alert>());
    {
        const FullDisk full(100);
        PrefsManager::saveState();
        ui.settle();
    }
    EXPECT_FALSE(ui.front<KTUI::Alert>());
}

TEST_F(LifeCycle, MovesTheFilesOfEarlierVersionsToWhereTheyBelong) {
    writeFile(documentsDirectory() + "/Voices/anna/anna.voice", "voice");
    writeFile(documentsDirectory() + "/VoicePreview1.wav", "preview");
    writeFile(documentsDirectory() + "/cache/tile/1", "tile");
    launch();
    EXPECT_EQ(readFile("Library/Application Support/NoBackup/Voices/anna/anna.voice"), "voice");
    EXPECT_EQ(readFile(cachesDirectory() + "/VoicePreview1.wav"), "preview");
    EXPECT_FALSE(std::filesystem::exists(documentsDirectory() + "/cache"));
}

TEST_F(LifeCycle, CanEndBeforeItsInitializeStep) {
    AppDelegate delegate(makeParts());
    ui.application().launch(delegate);
    ui.application().enterBackground();
    ui.application().terminate();
    EXPECT_FALSE(delegate.initialized());
}

TEST_F(LifeCycle, ChoosesTheNewestReadableConfigurationAndOfEqualsTheOneMountedLater) {
    const std::string newest = configNamed("stored", 12);
    const struct {
        std::string stored;
        int versionInDocuments;
        const char* chosen;
    } cases[] = {{newest, 11, "stored"},
                 {newest, 12, "documents"},
                 {newest.substr(0, newest.size() / 16 * 8), 2, "documents"},
                 {"", 2, "documents"}};
    for (const auto& row : cases) {
        writeFile(storedUpdate(), row.stored);
        configNamed("documents", row.versionInDocuments);
        launch();
        EXPECT_EQ(activeName(), row.chosen);
        terminate();
    }
}

TEST_F(LifeCycle, RefusesToLaunchWithoutAConfiguration) {
    const std::string bundle = KTPlatform::Storage::bundleDirectory();
    KTPlatform::Storage::setBundleDirectory(home() / "empty");
    AppDelegate delegate(makeParts());
    EXPECT_THAT([&] { ui.application().launch(delegate); },
                testing::ThrowsMessage<LaunchError>(testing::HasSubstr("velm-config")));
    ui.application().terminate();
    KTPlatform::Storage::setBundleDirectory(bundle);
}

TEST_F(LifeCycle, EndsForAnUpdateOnlyWithoutGuidanceAndStartsWithItNextTime) {
    serveUpdate(configNamed("update", 3));
    configNamed("shipped", 2);
    launchAt();
    settle();
    EXPECT_EQ(activeName(), "update");

    guide(attemptTo({destinationAt(kHouse)}));
    goAwayAndComeBack();
    EXPECT_FALSE(ui.application().isQuitting());
    guidance().stopGuidance();
    ui.application().enterBackground();
    EXPECT_TRUE(ui.application().isQuitting());

    terminate();
    server.stop();
    launch();
    EXPECT_EQ(activeName(), "update");
}

TEST_F(LifeCycle, IgnoresAnUpdateThatIsNotNewerOrNotReadable) {
    for (const std::string& answer : {configNamed("update", 2), std::string("<html>Not found</html>")}) {
        serveUpdate(answer);
        configNamed("shipped", 2);
        launch();
        settle();
        goAwayAndComeBack();
        EXPECT_EQ(activeName(), "shipped");
        EXPECT_FALSE(ui.application().isQuitting());
        EXPECT_FALSE(std::filesystem::exists(storedUpdate()));
        terminate();
    }
}

TEST_F(LifeCycle, RefusesWholeAConfigurationThatIsCutShortOrWouldReachOutsideItsFolders) {
    const std::filesystem::path victim = home() / "victim";
    writeFile(victim / "letter.txt", "keep");
    configure("navigation/cache/session", "clear", "true");
    configure("navigation/cache/session", "path", "../../victim");
    const std::string escaping = configNamed("update", 3);
    configure("navigation/cache/session", "path", "session");
    const std::string xml = *ConfigCipher::decipher(configNamed("update", 3));
    const std::string cutShort = ConfigCipher::encipher(xml.substr(0, xml.find('>', xml.size() / 2) + 1));

    for (const std::string& answer : {escaping, cutShort}) {
        serveUpdate(answer);
        configNamed("shipped", 2);
        launch();
        const LogCapture log;
        settle();
        goAwayAndComeBack();
        EXPECT_EQ(activeName(), "shipped");
        EXPECT_FALSE(ui.application().isQuitting());
        EXPECT_FALSE(std::filesystem::exists(storedUpdate()));
        EXPECT_THAT(log.lines(), testing::Contains(testing::HasSubstr("Refusing the configuration update")).Times(1));
        EXPECT_THAT(log.lines(), SizeIs(1));
        terminate();
    }

    server.stop();
    writeFile(storedUpdate(), escaping);
    launch();
    EXPECT_EQ(activeName(), "shipped");
    terminate();
    EXPECT_EQ(readFile(victim / "letter.txt"), "keep");
}

TEST_F(LifeCycle, DoesNotEndForAnUpdateThatCouldNotBeStored) {
    serveUpdate(configNamed("update", 3));
    configNamed("shipped", 2);
    launch();
    {
        const FullDisk full(100);
        runUntil([] { return activeName() == "update"; });
    }
    ui.application().enterBackground();
    EXPECT_FALSE(ui.application().isQuitting());
    EXPECT_FALSE(std::filesystem::exists(storedUpdate()));
}

TEST_F(LifeCycle, AsksForUpdatesOnEachReturnUntilAnsweredAndThenOnceADay) {
    constexpr std::chrono::milliseconds kDay = std::chrono::days(1);
    server.inject(Service::ConfigUpdate, Fault::httpError(503));
    launch();
    settle();
    goAwayAndComeBack();
    goAwayAndComeBack();
    EXPECT_THAT(server.requests(Service::ConfigUpdate), SizeIs(2));
    KTPlatform::Clock::advance(kDay.count() + 1);
    goAwayAndComeBack();
    EXPECT_THAT(server.requests(Service::ConfigUpdate), SizeIs(3));
}

TEST_F(LifeCycle, KeepsTheScreenAwakeForGuidanceOnExternalPowerAndOnRequest) {
    constexpr int kMinuteMs = 60'000;
    launchAt();
    EXPECT_FALSE(desktop.isKeptAwake);
    guidance().startGuidance(attemptTo({destinationAt(kHouse)}));
    EXPECT_TRUE(desktop.isKeptAwake);
    guidance().stopGuidance();
    EXPECT_FALSE(desktop.isKeptAwake);

    desktop.battery = KTPlatform::BatteryState::Full;
    advance(kMinuteMs);
    EXPECT_TRUE(desktop.isKeptAwake);
    desktop.battery = KTPlatform::BatteryState::Unplugged;
    advance(kMinuteMs);
    EXPECT_FALSE(desktop.isKeptAwake);

    KTCore::EventListener download;
    download.on(EVENT_QUERY_KEEP_AWAKE, [](long answer, long) { *KTCore::fromParam<bool>(answer) = true; });
    advance(kMinuteMs);
    EXPECT_TRUE(desktop.isKeptAwake);
    terminate();
    EXPECT_FALSE(desktop.isKeptAwake);
}

} // namespace
} // namespace Testing
