#include "KTCore/file/FileCache.h"
#include "KTNav/KTNav.h"
#include "KTPlatform/Reachability.h"
#include "app/core/MapPrecacheManager.h"
#include "app/screens/settings/form/SettingsItemProgress.h"
#include "app/screens/tests/settings/SettingsFixture.h"
#include "app/stores/DestinationManager.h"

namespace Testing {
namespace {

using namespace SampleTown;
namespace Reachability = KTPlatform::Reachability;

class StoredMaps : public SettingsFixture {
protected:
    static MapPrecacheManager& manager() { return MapPrecacheManager::sharedInstance(); }
    static const KTCore::FileCache& cache() { return *KTNav::getCache(KTNav::CacheType::Persistent); }

    static void preload(const Point& from, const Destination::Ref& to) {
        constexpr int kMinZoom = 14;
        constexpr int kMaxZoom = 15;
        manager().startPrecacheFrom(from.as<KTNav::GeoPoint>(), DestinationManager::get()->findOrAddDestination(to),
                                    kMinZoom, kMaxZoom);
    }
};

TEST_F(StoredMaps, APreLoadIsFollowedStoppedResumedAndCleared) {
    start();
    open("Map Settings");
    EXPECT_FALSE(ui.has("Map Pre-Load Status"));
    ui.tap("512 MB");
    EXPECT_EQ(cache().getMaxSize(), 512u << 20);

    server.inject(Service::DdsTiles, Fault::held(), LocalServices::kAlways);
    preload(kCentre, destinationAt(kPizzeria));
    // The second screen is the manager's delegate before the first has gone.
    open("Map Settings");
    open("Map Settings");
    EXPECT_TRUE(ui.has("Current Location") && ui.has(kPizzeria.name));
    ui.waitFor("Pre-loading maps...");

    ui.tap("Stop Pre-Loading");
    EXPECT_TRUE(ui.has("Pre-loading has stopped"));
    server.clearFaults();
    Reachability::setOverride(Reachability::Link::None);
    ui.tap("Resume Pre-Loading");
    ui.tap("OK");
    EXPECT_EQ(manager().state(), PrecacheState::Idle);

    Reachability::setOverride(Reachability::Link::Broadband);
    ui.tap("Resume Pre-Loading");
    ui.waitUntil([this] { return ui.front<KTUI::Alert>() != nullptr; });
    ui.tap("OK");
    EXPECT_TRUE(ui.has("Pre-loading is complete"));
    EXPECT_TRUE(ui.has("100%") && ui.has("Start Pre-Loading"));
    EXPECT_EQ(row<SettingsItemProgress>()->progress(), 1);
    ui.waitUntilGone("Using 0.0 MB of 512 MB");
    screenshotBothWays("settings-preload");

    ui.tap("Clear Stored Maps");
    ui.tap("Cancel");
    EXPECT_GT(cache().getSize(), 0);
    // The second time there is nothing to clear.
    for (int round = 0; round < 2; ++round) {
        ui.tap("Clear Stored Maps");
        ui.tap("Clear Maps");
        ui.waitUntil([this] { return !ui.find("Clear Stored Maps")->enclosing<SettingsItemButton>()->activity(); });
        ui.waitFor("Using 0.0 MB of 512 MB");
    }
    EXPECT_TRUE(ui.has("0%"));
    EXPECT_FALSE(ui.has("Pre-loading is complete"));
}

TEST_F(StoredMaps, AStartElsewhereIsLookedUpAndAFailureIsTold) {
    start();
    server.inject(Service::DdsRoute, Fault::held(), LocalServices::kAlways);
    preload(kHouse.point, destinationAt(kOpenSea));
    manager().suspend();
    open("Map Settings");
    EXPECT_TRUE(ui.has("Pre-loading is paused"));
    ui.waitUntil([this] { return ui.shows("Cedar Street"); });

    // An answer must not reach a screen that has gone.
    server.inject(Service::BingGeocode, Fault::held(), LocalServices::kAlways);
    open("Map Settings");
    EXPECT_THAT(ui.texts(), testing::Contains("Loading..."));
    open("General");
    server.clearFaults();

    open("Map Settings");
    ui.tap("Stop Pre-Loading");
    ui.tap("Resume Pre-Loading");
    ui.waitFor("Unable to Calculate a Route");
    ui.tap("OK");
    EXPECT_TRUE(ui.has("Pre-loading has stopped") && ui.has("Resume Pre-Loading"));
}

} // namespace
} // namespace Testing
