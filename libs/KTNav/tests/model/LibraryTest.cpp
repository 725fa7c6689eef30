#include <gmock/gmock.h>

#include "KTCore/file/FileCache.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "tests/support/core/EventLog.h"
#include "tests/support/nav/NavFixture.h"

namespace {

using namespace KTNav;
using Testing::EventLog;

class Library : public Testing::NavFixture {
protected:
    Library() : NavFixture("[navigation]\nconcurrenttasks=5\n[navigation/cache/persistent]\npath=maps\nsize=9000\n") {}
};

TEST_F(Library, ClearsBothCachesAndSaysSoBeforeAndAfter) {
    EXPECT_EQ(getTaskQueue()->getMaxThreads(), 5);
    for (const CacheType type : {CacheType::Session, CacheType::Persistent}) {
        KTCore::MemoryStream tile(std::string_view("tile"));
        ASSERT_EQ(getCache(type)->addFile("entry", &tile, 0), 0);
    }
    settle();
    EXPECT_TRUE(exists(home() / "Library/Caches/maps/entry"));
    EXPECT_TRUE(exists(home() / "Library/Caches/session/entry"));

    EventLog events{EVENT_CACHES_CLEARED, EVENT_PERSISTENT_CACHE_CLEARED, EVENT_CACHE_SIZE_CHANGED};
    clearCache();
    EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_CACHES_CLEARED}}));
    settle();
    EXPECT_EQ(events.take(),
              EventLog::Entries({{EVENT_PERSISTENT_CACHE_CLEARED}, {EVENT_CACHE_SIZE_CHANGED, 0, 9000}}));
    EXPECT_FALSE(getCache(CacheType::Session)->doesExist("entry"));
}

TEST_F(Library, AnnouncesOnlyARealChangeOfUnits) {
    EventLog events{EVENT_UNIT_SYSTEM_CHANGED};
    setUnitSystem(GeoMath::UnitSystem::Imperial);
    setUnitSystem(GeoMath::UnitSystem::Metric);
    EXPECT_EQ(events.take(), EventLog::Entries({{EVENT_UNIT_SYSTEM_CHANGED, 1}}));
}

} // namespace
