#include "KTCore/config/Config.h"
#include "KTCore/file/Path.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "app/core/ConfigFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Testing {
namespace {

namespace fs = std::filesystem;

const char* const kOrigin = "http://127.0.0.1:41234";
/// As the services report the digest of their city database.
const char* const kCityDigest = "0cc175b9c0f1b6a831c399e269772661";

/// A folder that this user cannot empty, as one of another user's, while it lives. Permissions do not hold back the
/// superuser, whom only a folder marked unchangeable stops.
class Unremovable {
public:
    explicit Unremovable(fs::path folder) : m_folder(std::move(folder)), m_isMarked(setMarked(true)) {}
    ~Unremovable() { setMarked(false); }
    Unremovable(const Unremovable&) = delete;
    Unremovable& operator=(const Unremovable&) = delete;

    /// False where the file system keeps no such mark.
    bool isMarked() const { return m_isMarked; }

private:
    bool setMarked(bool marked) const {
        if (geteuid() != 0) {
            fs::permissions(m_folder, fs::perms::owner_write,
                            marked ? fs::perm_options::remove : fs::perm_options::add);
            return true;
        }
        const int descriptor = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = marked ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        if (descriptor >= 0) {
            close(descriptor);
        }
        return done;
    }

    fs::path m_folder;
    bool m_isMarked = false;
};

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

    /// As ./run calls it before it starts the services, with the homes that it keeps for each map in "homes".
    /// With `claimed`, another ./run holds that home meanwhile. What it says, or none when it fails.
    static std::optional<std::string> forgetReplacedMap(const fs::path& home, const fs::path& map, bool isAlone,
                                                        const fs::path& claimed = {}) {
        ChildProcess step({"/bin/bash", "-c",
                           "set -euo pipefail; source \"$0\"; "
                           "if [[ -n $4 ]]; then exec {held}>>\"$4/$run_lock\"; flock \"$held\"; fi; "
                           "[[ -z $5 ]] || carry_over_home \"$1\" \"$2\" \"$3\"; "
                           "forget_replaced_map \"$1\" \"$2\" \"$3\" $5",
                           (fs::path(VELM_SOURCE_DIR) / "scripts/common.sh").string(), (home.parent_path()).string(),
                           home.string(), map.string(), claimed.string(), isAlone ? "alone" : ""});
        return step.wait() == 0 ? std::optional(step.output()) : std::nullopt;
    }

    /// A home as a run on the map leaves it: tiles in the folder that run_config names, and a prepared map.
    std::pair<fs::path, fs::path> use(const fs::path& home, const fs::path& map, bool isAlone,
                                      const fs::path& claimed = {}) const {
        EXPECT_TRUE(forgetReplacedMap(home, map, isAlone, claimed));
        const fs::path tiles = home / "Library/Caches" / tileFolders(map).second / "tile";
        writeFile(fs::relative(tiles, this->home()), "a tile");
        return {tiles, writeFile(fs::relative(home / "services/prepared" / map.filename(), this->home()), "prepared")};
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

TEST_F(RunConfig, ForgetsTheTilesAndPreparedMapsOfAMapReplacedInPlace) {
    const fs::path map = writeFile("maps/washington.osm.pbf", "the streets of one city");
    const fs::path other = writeFile("maps/baltimore.osm.pbf", "the streets of another");
    const fs::path shared = home() / "mine";
    const auto [sharedTiles, sharedPrepared] = use(shared, map, false);
    const auto [otherTiles, otherPrepared] = use(shared, other, false);
    const auto [olderTiles, olderPrepared] = use(home() / "homes/washington-0", map, true);
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(home() / "homes/washington-0/extract", anHourAgo);
    const auto [oldTiles, oldPrepared] = use(home() / "homes/washington-1", map, true);
    writeFile("homes/washington-1/Documents/Destinations.xml", "the user's own");
    const fs::path busy = home() / "homes/washington-busy";
    const auto [busyTiles, busyPrepared] = use(busy, map, true);
    EXPECT_TRUE(fs::exists(sharedTiles) && fs::exists(oldTiles) && fs::exists(busyTiles));
    // A folder of tiles linked in by hand, whose note tells of the same map.
    const fs::path linked = writeFile(
        "elsewhere/extract", readFile(fs::relative(sharedTiles.parent_path().parent_path() / "extract", home())));
    fs::create_directory_symlink(linked.parent_path(), shared / "Library/Caches/maps/linked");

    writeFile("maps/washington.osm.pbf", "the streets of one city, a year on");
    const auto [newTiles, newPrepared] = use(home() / "homes/washington-2", map, true, busy);
    EXPECT_TRUE(fs::exists(newTiles) && fs::exists(newPrepared));
    // The home used last goes on with the map, and keeps the user's own data; an earlier one keeps only that.
    const fs::path carried = home() / "homes/washington-2";
    EXPECT_FALSE(fs::exists(home() / "homes/washington-1"));
    EXPECT_FALSE(fs::exists(carried / fs::relative(oldTiles, home() / "homes/washington-1")));
    EXPECT_EQ(readFile("homes/washington-2/Documents/Destinations.xml"), "the user's own");
    EXPECT_FALSE(fs::exists(olderTiles) || fs::exists(olderPrepared));
    EXPECT_TRUE(fs::exists(busyTiles) && fs::exists(busyPrepared));
    // A home of several maps keeps its prepared maps, which the services replace in place.
    EXPECT_TRUE(fs::exists(sharedTiles));
    use(shared, map, false);
    EXPECT_FALSE(fs::exists(sharedTiles));
    EXPECT_TRUE(fs::exists(sharedPrepared) && fs::exists(otherTiles) && fs::exists(otherPrepared));
    EXPECT_TRUE(fs::exists(linked));

    // The same home, once its other run has ended, and while a run of its own has it.
    const auto [reusedTiles, reusedPrepared] = use(busy, map, true, busy);
    EXPECT_TRUE(fs::exists(busyTiles));
    use(busy, map, true);
    EXPECT_FALSE(fs::exists(busyTiles));
    EXPECT_TRUE(fs::exists(newTiles) && fs::exists(reusedPrepared));
    // Tiles made while another run had the home go in turn.
    writeFile("maps/baltimore.osm.pbf", "the streets of another, a year on");
    const auto [heldTiles, heldPrepared] = use(shared, other, false, shared);
    writeFile("maps/baltimore.osm.pbf", "the streets of another, two years on");
    use(shared, other, false);
    EXPECT_FALSE(fs::exists(otherTiles) || fs::exists(heldTiles));
}

TEST_F(RunConfig, GoesOnPastTheTilesOfAMapReplacedInPlaceThatCannotBeRemovedAndSaysWhy) {
    const fs::path map = writeFile("maps/washington.osm.pbf", "the streets of one city");
    const fs::path shared = home() / "mine";
    use(shared, map, false);
    const fs::path oldFolder = shared / "Library/Caches" / fs::path(tileFolders(map).second).parent_path();
    const Unremovable anotherUsers(oldFolder);
    if (!anotherUsers.isMarked()) {
        GTEST_SKIP() << "This file system cannot keep a folder from the superuser";
    }

    writeFile("maps/washington.osm.pbf", "the streets of one city, a year on");
    const std::optional<std::string> said = forgetReplacedMap(shared, map, false);
    ASSERT_TRUE(said);
    EXPECT_THAT(*said, testing::AllOf(testing::StartsWith("Cannot remove " + oldFolder.string() + ", the tiles"),
                                      testing::HasSubstr("(cannot remove '" + oldFolder.string())));
    // Once, though the home is one of those that ./run keeps.
    EXPECT_EQ(std::count(said->begin(), said->end(), '\n'), 1);
    // The new contents' tiles are asked for anew.
    const fs::path newTiles = shared / "Library/Caches" / tileFolders(map).second;
    EXPECT_FALSE(fs::exists(newTiles) && !fs::is_empty(newTiles));
    EXPECT_FALSE(fs::equivalent(newTiles.parent_path(), oldFolder));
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
