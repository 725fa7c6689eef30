#include <gmock/gmock.h>

#include "KTCore/file/FileCache.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"
#include "app/stores/tests/StoresFixture.h"
#include "tests/support/core/EventLog.h"

namespace {

using KTAudio::AudioManager;
using KTNav::GeoPoint;
using KTNav::GuidanceManager;
using KTNav::GeoMath::UnitSystem;
using Testing::EventLog;
using testing::HasSubstr;
using Bool = PrefBooleanName;
using Int = PrefIntegerName;
using Point = PrefGeopointName;

constexpr const char* kFile = "Documents/preferences.xml";
constexpr GeoPoint kDefaultPosition{36.973333, -122.025833};

class Preferences : public Testing::StoresFixture {
protected:
    ~Preferences() override { PrefsManager::shutdown(); }

    int launchWith(const std::string& contents) {
        PrefsManager::shutdown();
        writeFile(kFile, contents);
        return PrefsManager::initialize();
    }

    static KTCore::FileCache& maps() { return *KTNav::getCache(KTNav::CacheType::Persistent); }
    static int voiceVolume() { return AudioManager::getCategoryVolume(KTAudio::Category::Voice); }
};

TEST_F(Preferences, StartWithTheDefaultsAndAnnounceChanges) {
    EventLog events{EVENT_PREFS_LOADED, EVENT_PREF_CHANGED};
    PrefsManager::set(Int::MapZoom, 3);
    EXPECT_EQ(PrefsManager::get(Int::MapZoom), 0);

    EXPECT_EQ(PrefsManager::initialize(), 0);
    EXPECT_EQ(PrefsManager::get(Int::MapZoom), 15);
    EXPECT_EQ(PrefsManager::get(Point::MapCenter), kDefaultPosition);
    EXPECT_EQ(voiceVolume(), 75);
    // Kept through a reset, but not left without a value before a file sets one.
    EXPECT_FALSE(PrefsManager::get(Bool::SeenNewVoices));
    EXPECT_FALSE(PrefsManager::get(Bool::SwitchToZevovuv));

    PrefsManager::set(Bool::SoundFX, true);
    PrefsManager::set(static_cast<Bool>(30), true);
    PrefsManager::set(Bool::AutoMaximizeMap, false);
    PrefsManager::set(Int::MapZoom3D, 16);
    EXPECT_EQ(events.take(),
              EventLog::Entries({{EVENT_PREFS_LOADED}, {EVENT_PREF_CHANGED, 0, 38}, {EVENT_PREF_CHANGED, 1, 1}}));
}

TEST_F(Preferences, SurviveARestartWithTheLibrariesSettings) {
    PrefsManager::initialize();
    PrefsManager::set(Bool::_2DMapAutoCenter, false);
    PrefsManager::set(Int::RouteType, 1);
    PrefsManager::set(PrefFloatName::PreflightSpeed, 4);
    PrefsManager::set(PrefStringName::FeedbackName, "Ann & <Bo>");
    PrefsManager::set(Point::LastKnownGPSFix, {48.5, -11.25});
    GuidanceManager::enableVoice(false);
    AudioManager::setCategoryVolume(KTAudio::Category::Voice, 40);
    KTNav::setUnitSystem(UnitSystem::Metric);
    KTNav::setCacheSize(PrefsManager::kMapCacheSizesBytes[0]);
    KTCore::EventListener mapScreen;
    mapScreen.on(EVENT_PREFS_WILL_SAVE, [] { PrefsManager::set(Int::MapZoom, 9); });
    PrefsManager::shutdown();

    const std::string file = readFile(kFile);
    EXPECT_THAT(file, HasSubstr("<preferences version=\"0.5\">\n\t<MapAutoCenter>true</MapAutoCenter>\n"));
    EXPECT_THAT(file, HasSubstr("\t<2DMapAutoCenter>false</2DMapAutoCenter>\n"));
    EXPECT_THAT(file, HasSubstr("\t\t<Lon>-122.025833</Lon>\n\t</MapCenter>\n\t<RouteType>shortest</RouteType>\n"
                                "\t<VoiceGuidance>false</VoiceGuidance>\n\t<VoiceVolume>40</VoiceVolume>\n"
                                "\t<UnitSystem>metric</UnitSystem>\n\t<MapCacheSize>268435456</MapCacheSize>\n"));

    GuidanceManager::enableVoice(true);
    KTNav::setUnitSystem(UnitSystem::Imperial);
    KTNav::setCacheSize(PrefsManager::kMapCacheSizesBytes[1]);
    mapScreen.clear();
    ASSERT_EQ(PrefsManager::initialize(), 0);
    EXPECT_EQ(PrefsManager::get(Int::MapZoom), 9);
    EXPECT_EQ(PrefsManager::get(PrefStringName::FeedbackName), "Ann & <Bo>");
    PrefsManager::saveState();
    EXPECT_EQ(readFile(kFile), file);
}

TEST_F(Preferences, ChangedInASessionAreOnDiskAMomentLaterOnceForABurst) {
    PrefsManager::initialize();
    EventLog saves{EVENT_PREFS_WILL_SAVE};
    for (const float speed : {2.0f, 4.0f, 8.0f, 4.0f}) {
        PrefsManager::set(PrefFloatName::PreflightSpeed, speed);
        advance(100);
    }
    PrefsManager::set(Bool::ShowSaveParkingOnMap, true);
    KTNav::setUnitSystem(UnitSystem::Metric);
    advance(1000);
    EXPECT_EQ(saves.take().size(), 1u);
    std::string file = readFile(kFile);
    EXPECT_THAT(file, HasSubstr("<PreflightSpeed>4.000000</PreflightSpeed>"));
    EXPECT_THAT(file, HasSubstr("<ShowSaveParkingOnMap>true</ShowSaveParkingOnMap>"));
    EXPECT_THAT(file, HasSubstr("<UnitSystem>metric</UnitSystem>"));

    // A position moves with every fix: it waits for the next save, as does a setter given the same value.
    PrefsManager::set(Point::LastKnownGPSFix, {48.5, -11.25});
    PrefsManager::set(Int::MapZoom, PrefsManager::get(Int::MapZoom));
    advance(2000);
    EXPECT_TRUE(saves.take().empty());

    AudioManager::setCategoryVolume(KTAudio::Category::Voice, 30);
    advance(1000);
    EXPECT_THAT(readFile(kFile), HasSubstr("<VoiceVolume>30</VoiceVolume>"));
}

TEST_F(Preferences, OfOlderVersionsAreBroughtUpToDate) {
    const struct {
        std::string version;
        bool autoRouteManual;
        int mapStyle;
    } cases[] = {{"", true, -1}, {" version=\"0.4\"", false, -1}, {" version=\"0.5\"", false, 2}};
    for (const auto& row : cases) {
        ASSERT_EQ(launchWith("<PREFERENCES" + row.version +
                             "><routemanual>yes</routemanual><New><MapZoom>1</MapZoom></New>"
                             "<LocationMapStyle>0x2</LocationMapStyle><RouteType>nofreeways</RouteType>"
                             "<LastKnownPosition><Lat>0</Lat><Lon>0</Lon></LastKnownPosition>"
                             "<MapCenter><lon>8</lon></MapCenter><UnitSystem>nautical</UnitSystem></PREFERENCES>"),
                  0);
        EXPECT_EQ(PrefsManager::get(Bool::AutoRouteManual), row.autoRouteManual);
        EXPECT_EQ(PrefsManager::get(Int::LocationMapStyle), row.mapStyle);
    }
    EXPECT_EQ(PrefsManager::get(Int::MapZoom), 15);
    EXPECT_EQ(PrefsManager::get(Int::RouteType), 0);
    EXPECT_TRUE(PrefsManager::get(Bool::RouteAvoidFreeways));
    EXPECT_EQ(PrefsManager::get(Point::LastKnownPosition), kDefaultPosition);
    EXPECT_EQ(PrefsManager::get(Point::MapCenter), GeoPoint(kDefaultPosition.getLatitude(), 8));
    EXPECT_EQ(KTNav::getUnitSystem(), UnitSystem::Imperial);
}

TEST_F(Preferences, WithAnOddCacheSizeDoNotCostTheUsersMaps) {
    KTCore::MemoryStream tile(std::string_view("tile"));
    maps().addFile("tile", &tile, 0);
    launchWith("<preferences><MapCacheSize>0</MapCacheSize></preferences>");
    settle();
    EXPECT_EQ(maps().getMaxSize(), 2147483647u);
    EXPECT_TRUE(maps().doesExist("tile"));
}

TEST_F(Preferences, FallBackToTheDefaultsButKeepTheVoice) {
    const Testing::LogCapture log;
    EXPECT_EQ(launchWith("<preferences><MapZoom>3</MapZoom><VoiceId>anna</VoiceId><VoiceVolume>9</VoiceVolume><Sound"),
              1);
    EXPECT_THAT(log.text(), HasSubstr("PrefsManager: Couldn't load preferences.xml, resetting to defaults."));
    EXPECT_EQ(PrefsManager::get(Int::MapZoom), 15);
    EXPECT_EQ(voiceVolume(), 75);

    PrefsManager::set(Bool::SeenNewVoices, true);
    PrefsManager::set(Bool::ShowTraffic, true);
    GuidanceManager::enableVoice(false);
    EventLog events{EVENT_PREF_CHANGED, EVENT_PREFS_WILL_SAVE};
    PrefsManager::reset(true);
    EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_PREFS_WILL_SAVE}}));
    EXPECT_FALSE(PrefsManager::get(Bool::ShowTraffic));
    EXPECT_TRUE(PrefsManager::get(Bool::TTS));
    EXPECT_TRUE(PrefsManager::get(Bool::SeenNewVoices));
    EXPECT_EQ(PrefsManager::get(PrefStringName::VoiceId), "anna");
    EXPECT_TRUE(GuidanceManager::isVoiceEnabled());
}

} // namespace
