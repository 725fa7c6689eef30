#include "KTCore/config/Config.h"
#include "KTCore/file/Path.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "app/core/ConfigFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>

namespace Testing {
namespace {

namespace fs = std::filesystem;

const char* const kOrigin = "http://127.0.0.1:41234";
/// As the services report the digest of their city database.
const char* const kCityDigest = "0cc175b9c0f1b6a831c399e269772661";

/// The configuration that ./run writes for the application before it starts it, for the services at kOrigin.
class RunConfig : public CoreFixture {
protected:
    /// The script's output, or none when it fails.
    static std::optional<std::string> runConfig(const fs::path& map, const std::string& cityDigest) {
        // As ./run calls it, where any failing command ends the script, and with the name as typed in the map's folder.
        ChildProcess step({"/bin/bash", "-c",
                           "set -euo pipefail; source \"$0\"; cd \"$1\"; run_config \"$2\" \"$3\" \"$4\"",
                           (fs::path(VELM_SOURCE_DIR) / "scripts/common.sh").string(), map.parent_path().string(),
                           kOrigin, map.filename().string(), cityDigest});
        return step.wait() == 0 ? std::optional(step.output()) : std::nullopt;
    }

    KTCore::ObjectRef<KTCore::Config> configFor(const fs::path& map,
                                                const std::string& cityDigest = kCityDigest) const {
        const std::optional<std::string> text = runConfig(map, cityDigest);
        EXPECT_TRUE(text);
        KTCore::MemoryStream xml(text.value_or(""));
        return KTCore::adoptRef(KTCore::Config::create(&xml));
    }

    /// The folders of both tile caches, below the caches root.
    std::pair<std::string, std::string> tileFolders(const fs::path& map) const {
        const auto config = configFor(map);
        if (!config) {
            ADD_FAILURE() << "The configuration for " << map << " cannot be read";
            return {};
        }
        EXPECT_EQ(ConfigFile::findEscapingPath(*config), std::nullopt);
        EXPECT_THAT(config->getString("Application", "SendFeedbackURL"), testing::StartsWith(kOrigin));
        return {config->getString(KTNav::SessionCacheConfigGroup, KTNav::CacheConfigPath),
                config->getString(KTNav::PersistentCacheConfigGroup, KTNav::CacheConfigPath)};
    }
};

TEST_F(RunConfig, KeepsTheTilesOfEachMapApartInOneHome) {
    const fs::path washington = writeFile("maps/washington.osm.pbf", "the streets of one city");
    const fs::path baltimore = writeFile("maps/baltimore.osm.pbf", "the streets of another");
    const auto [session, persistent] = tileFolders(washington);
    EXPECT_NE(session, persistent);
    EXPECT_EQ(tileFolders(washington), std::make_pair(session, persistent));

    const auto [otherSession, otherPersistent] = tileFolders(baltimore);
    EXPECT_NE(otherSession, session);
    EXPECT_NE(otherPersistent, persistent);

    writeFile("maps/washington.osm.pbf", "the streets of one city, a year on");
    const auto [newerSession, newerPersistent] = tileFolders(washington);
    EXPECT_NE(newerSession, session);
    EXPECT_NE(newerPersistent, persistent);
}

TEST_F(RunConfig, AsksForTheCityDatabaseThatTheServicesNameAndNoOther) {
    const fs::path map = writeFile("maps/washington.osm.pbf", "the streets of one city");
    for (const std::string digest : {kCityDigest, "0CC175B9C0F1B6A831C399E269772661"}) {
        const auto config = configFor(map, digest);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->getString("navigation", "citydbmd5hash"), digest);
        EXPECT_THAT(config->getString("navigation", "citydburl"), testing::StartsWith(kOrigin));
    }
    // A report that is no digest could only keep the database that the home has, or reach into the configuration.
    for (const std::string report : {"", "0cc175b9c0f1b6a831c399e26977266", "0cc175b9c0f1b6a831c399e269772661 ",
                                     "0cc175b9c0f1b6a831c399e26977266</value><value name=\"x\">"}) {
        EXPECT_EQ(runConfig(map, report), std::nullopt) << report;
    }
}

TEST_F(RunConfig, NamesAFolderBelowTheCachesWhateverTheMapIsCalled) {
    // As long as a file's name may be, which with the folders above it would be more than a stored path holds.
    constexpr size_t kLongestFileName = 255;
    const std::string longName = std::string(kLongestFileName - std::string_view(".osm.pbf").size(), 'm') + ".osm.pbf";
    for (const std::string& name : {std::string("a&b <c>.osm.pbf"), std::string("..osm.pbf"), std::string("|s|x|.osm"),
                                    std::string("-x.osm.pbf"), longName}) {
        SCOPED_TRACE(name);
        const auto [session, persistent] = tileFolders(writeFile(fs::path("maps") / name, name));
        EXPECT_THAT(session, testing::StartsWith("maps/"));
        EXPECT_LT(persistent.size(), KTCore::Path::kMaxLength);
    }
}

} // namespace
} // namespace Testing
