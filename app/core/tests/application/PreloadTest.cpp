#include "KTPlatform/Storage.h"
#include "app/core/MapModeDefinitions.h"
#include "app/core/MapPrecacheManager.h"
#include "app/core/PrecacheFile.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"
#include "app/stores/DestinationManager.h"
#include "app/stores/PrefsManager.h"
#include "tests/support/app/AppFixture.h"
#include "tests/support/core/EventLog.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using namespace SampleTown;
using KTNav::GeoPoint;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr int kMinZoom = 14;
constexpr int kMaxZoom = 16;

class Preload : public AppFixture, protected MapPrecacheDelegate {
protected:
    static MapPrecacheManager& manager() { return MapPrecacheManager::sharedInstance(); }
    static std::string filePath() { return KTPlatform::Storage::cachesDirectory() + "/precache.xml"; }

    void startTo(const Point& point, int minZoom = kMinZoom, int maxZoom = kMaxZoom) {
        manager().setPrecacheDelegate(this);
        manager().startPrecacheFrom(kCentre.as<GeoPoint>(),
                                    DestinationManager::get()->findOrAddDestination(destinationAt(point)), minZoom,
                                    maxZoom);
    }

    static bool awaitPreload(PrecacheState state) {
        return runUntil([state] { return manager().state() == state; });
    }

    void onPrecacheProgress(float completion) override { progress.push_back(completion); }
    void onPrecacheActivity(PrecacheActivity activity) override { activities.push_back(activity); }
    void onPrecacheError(PrecacheError error) override { errors.push_back(error); }

    std::vector<float> progress;
    std::vector<PrecacheActivity> activities;
    std::vector<PrecacheError> errors;
};

TEST(PreloadCompletion, WeighsTheLevelsByTheirTiles) {
    EXPECT_NEAR(MapPrecacheManager::completionAt(10, 12, 11, 50), 0.3286, 0.0001);
    EXPECT_NEAR(MapPrecacheManager::completionAt(10, 10, 10, 40), 0.4, 0.0001);
}

TEST_F(Preload, FetchesEveryLevelOnceAndItsProgressNeverGoesBack) {
    launch();
    EventLog completed{EVENT_PRECACHE_COMPLETE};
    startTo(kOpenSea);
    startTo(kShortTrip.to);
    activities.clear();
    awaitPreload(PrecacheState::Idle);
    EXPECT_THAT(errors, IsEmpty()) << "The end of the replaced pre-load is none of this one's";
    EXPECT_THAT(activities, ElementsAre(PrecacheActivity::Running, PrecacheActivity::Finished));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1);
    EXPECT_THAT(completed.take(), SizeIs(1));
    const std::size_t tiles = server.requests(Service::DdsTiles).size();
    EXPECT_GE(tiles, 3 * 9u);

    manager().resume();
    awaitPreload(PrecacheState::Idle);
    EXPECT_THAT(server.requests(Service::DdsTiles), SizeIs(tiles)) << "They are in the cache";
}

TEST_F(Preload, RestsInTheBackgroundAndGoesOnAtTheLevelThatItReached) {
    launch();
    EventLog offers{EVENT_PRECACHE_RESUME_OFFER};
    startTo(kShortTrip.to);
    runUntil(
        [] { return manager().completion() >= MapPrecacheManager::completionAt(kMinZoom, kMaxZoom, kMaxZoom, 0); });
    ui.application().enterBackground();
    ASSERT_EQ(manager().state(), PrecacheState::Suspended);
    EXPECT_THAT(readFile(filePath()), HasSubstr("<state>suspended</state>"));

    ui.application().enterForeground();
    EXPECT_EQ(offers.take(), EventLog::Entries({{EVENT_PRECACHE_RESUME_OFFER, 1}}));
    manager().resume();
    EXPECT_EQ(manager().state(), PrecacheState::Running);
    EXPECT_GT(manager().completion(), 0.4);
    awaitPreload(PrecacheState::Idle);
    EXPECT_EQ(manager().lastActivity(), PrecacheActivity::Finished);
}

TEST_F(Preload, MakesWayForGuidanceAndIsOfferedAgainAtTheNextLaunch) {
    launchAt();
    startTo(kShortTrip.to);
    guide(attemptTo({destinationAt(kHouse)}));
    EXPECT_EQ(manager().state(), PrecacheState::Suspended);
    guidance().stopGuidance();
    manager().resume();
    terminate();

    EventLog offers{EVENT_PRECACHE_RESUME_OFFER};
    launch();
    EXPECT_EQ(offers.take(), EventLog::Entries({{EVENT_PRECACHE_RESUME_OFFER, 1}}));
    manager().resume();
    awaitPreload(PrecacheState::Idle);
    EXPECT_EQ(manager().lastActivity(), PrecacheActivity::Finished);
}

TEST_F(Preload, IsNotOfferedWhenItsDestinationIsGoneOrItsFileDamaged) {
    launch();
    startTo(kShortTrip.to);
    terminate();
    const std::string stored = readFile(filePath());
    writeFile(filePath(), stored.substr(0, stored.size() / 2));
    launch();
    EXPECT_EQ(manager().state(), PrecacheState::Idle);
    DestinationManager::get()->removeAllDestinations();
    terminate();
    EXPECT_FALSE(std::filesystem::exists(filePath()));

    writeFile(filePath(), stored);
    EventLog offers{EVENT_PRECACHE_RESUME_OFFER};
    launch();
    EXPECT_EQ(offers.take(), EventLog::Entries({{EVENT_PRECACHE_RESUME_OFFER, 0}}));
    EXPECT_EQ(manager().state(), PrecacheState::Idle);
}

TEST_F(Preload, ReportsARouteThatFailsOrIsRefusedAtOnce) {
    launch();
    for (const Point& unreachable : {kOpenSea, kCentre}) {
        errors.clear();
        startTo(unreachable);
        awaitPreload(PrecacheState::Idle);
        EXPECT_THAT(errors, ElementsAre(PrecacheError::Route));
        EXPECT_EQ(manager().lastActivity(), PrecacheActivity::Aborted);
    }
}

TEST_F(Preload, LoadsOnlyRoadTilesForManualDirectionsAndSaysSoOnce) {
    launch();
    PrefsManager::set(PrefBooleanName::RouteManual, true);
    PrefsManager::set(PrefIntegerName::BingMapStyleNav, MapModeDefinition::BingAerial);
    startTo(kShortTrip.to);
    manager().suspend();
    EXPECT_TRUE(ui.waitFor(getString("PreloadMaps_RoadOnly")));
    ui.tap("OK");

    manager().resume();
    awaitPreload(PrecacheState::Idle);
    EXPECT_FALSE(ui.has("OK"));
    EXPECT_THAT(server.requests(Service::BingTiles),
                testing::AllOf(Not(IsEmpty()), testing::Each(HasSubstr("/road/"))));
}

TEST_F(Preload, ChoosesOnlyTheFourClosestLevelsForThePerspectiveMap) {
    launch();
    PrefsManager::set(PrefIntegerName::DecartaMapStyle, MapModeDefinition::Decarta3D);
    manager().startPrecacheFrom(kCentre.as<GeoPoint>(), destinationAt(kShortTrip.to));
    manager().save();
    PrecacheFile stored;
    ASSERT_EQ(stored.read(), 0);
    EXPECT_EQ(stored.maxZoom - stored.minZoom, 3);
}

} // namespace
} // namespace Testing
