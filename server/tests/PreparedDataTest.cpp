#include "server/World.h"
#include "server/map/MapCoding.h"
#include "server/routing/Itinerary.h"
#include "server/routing/PieceWriter.h"
#include "server/routing/StoredBytes.h"
#include "server/tests/Client.h"
#include "server/tests/DrawnMap.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

using namespace Services;
using Testing::DrawnMap;

namespace {

/// A folder that is removed with the test.
struct TemporaryFolder {
    TemporaryFolder() : path(std::filesystem::temp_directory_path() / ("velm-prepared-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }

    std::filesystem::path keptFile() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.path().extension() == ".prepared") {
                files.push_back(entry.path());
            }
        }
        return files.size() == 1 ? files.front() : std::filesystem::path();
    }

    std::filesystem::path path;
};

std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

void replace(const std::filesystem::path& file, const std::string& contents) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
}

/// The earlier format, which an earlier version of the services wrote.
constexpr uint32_t kEarlierFormat = 1;

/// The same file laid out as the earlier format lays it out, with each section's bytes right after the section's
/// head, and said to be of the format given; of its own when none is.
std::string unpadded(const std::string& bytes, std::optional<uint32_t> format = std::nullopt) {
    // Magic, format, byte order, the extract's size and time and its digest, and the count of sections.
    constexpr size_t kFormatAt = 8;
    constexpr size_t kHeaderBytes = kFormatAt + 4 + 4 + 16 + 32 + 4;
    constexpr size_t kSectionAlignment = 64;
    std::string earlier = bytes.substr(0, kHeaderBytes);
    if (format) {
        std::memcpy(earlier.data() + kFormatAt, &*format, sizeof(*format));
    }
    uint32_t sections = 0;
    std::memcpy(&sections, bytes.data() + kHeaderBytes - sizeof(sections), sizeof(sections));
    size_t at = kHeaderBytes;
    for (uint32_t i = 0; i < sections; ++i) {
        uint32_t nameBytes = 0;
        std::memcpy(&nameBytes, bytes.data() + at, sizeof(nameBytes));
        // The name's length, the name, its version, length and checksum.
        const size_t headBytes = 4 + nameBytes + 4 + 8 + 4;
        uint64_t length = 0;
        std::memcpy(&length, bytes.data() + at + 4 + nameBytes + 4, sizeof(length));
        earlier += bytes.substr(at, headBytes);
        at += headBytes;
        at += (kSectionAlignment - at % kSectionAlignment) % kSectionAlignment;
        earlier += bytes.substr(at, length);
        at += length;
    }
    EXPECT_EQ(at, bytes.size());
    return earlier;
}

std::string routeOn(const World& world, const DrawnMap& map, const std::string& letters) {
    const TripRequest trip{.origin = map[letters[0]], .stops = {map[letters[1]]}};
    return map.lettersAlong(lineOf(planItinerary(world.router, trip)));
}

/// From roads all over the map to the last.
std::vector<Line> routesOf(const World& world) {
    std::vector<Line> routes;
    const std::vector<Road>& roads = world.map.roads;
    for (size_t road = 0; road + 1 < roads.size(); road += 1 + roads.size() / 20) {
        const TripRequest trip{.origin = roads[road].points.front(), .stops = {roads.back().points.back()}};
        routes.push_back(lineOf(planItinerary(world.router, trip)));
    }
    return routes;
}

/// Routes are prepared while the world already serves.
void awaitRoutes(const World& world) {
    while (!world.router.isPrepared()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(PreparedData, ASecondStartTakesTheMapThatTheFirstMade) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    const std::string prepared = encoded(World(town).map);

    size_t arcs = 0;
    {
        const World first(town, folder.path);
        EXPECT_EQ(encoded(first.map), prepared);
        arcs = first.router.network().arcCount();
        awaitRoutes(first);
    }
    const std::filesystem::path kept = folder.keptFile();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A file that was made again would be a new one.
    struct stat before {};
    ASSERT_EQ(stat(kept.c_str(), &before), 0);
    {
        const World second(town, folder.path);
        EXPECT_EQ(encoded(second.map), prepared);
        EXPECT_EQ(second.router.network().arcCount(), arcs);
    }
    struct stat after {};
    ASSERT_EQ(stat(kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // What a start that was stopped while writing left is removed at the next.
    const std::filesystem::path unfinished = kept.string() + ".a1B2c3";
    replace(unfinished, "half a map");
    (void)World(town, folder.path);
    EXPECT_FALSE(std::filesystem::exists(unfinished));

    // Another part of the services may keep a section of its own beside the map, in a version of its own.
    PreparedData(town, folder.path).save("other", 3, [](const auto& write) {
        write("some ");
        write("bytes");
    });
    const PreparedData again(town, folder.path);
    EXPECT_EQ(again.section("other", 3), "some bytes");
    EXPECT_EQ(again.section("other", 4), std::nullopt);
    EXPECT_EQ(encoded(World(town, folder.path).map), prepared);
}

TEST(PreparedData, AMapKeptByAnEarlierVersionIsMadeAgainAndKeptAnew) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    const std::string made = encoded(Map::load(town));
    {
        PreparedData prepared(town, folder.path);
        ASSERT_TRUE(Map::load(town, prepared).keep(prepared));
    }
    // As an earlier version left it: its map in another version, in bytes that this one would read otherwise.
    {
        PreparedData earlier(town, folder.path);
        const std::optional<std::string_view> bytes = earlier.section("map", Map::keptVersion());
        ASSERT_TRUE(bytes);
        std::string shifted(*bytes);
        std::rotate(shifted.begin(), shifted.begin() + 4, shifted.end());
        earlier.put("map", Map::keptVersion() - 1, shifted);
        earlier.save();
    }
    {
        PreparedData prepared(town, folder.path);
        EXPECT_FALSE(prepared.section("map", Map::keptVersion()));
        const Map map = Map::load(town, prepared);
        EXPECT_EQ(encoded(map), made);
        EXPECT_TRUE(map.keep(prepared));
    }
    PreparedData next(town, folder.path);
    const std::optional<std::string_view> kept = next.section("map", Map::keptVersion());
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, made);
}

TEST(PreparedData, ASecondStartTakesTheRoutesThatTheFirstPrepared) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    std::vector<Line> routes;
    {
        const World first(town, folder.path);
        awaitRoutes(first);
        EXPECT_FALSE(first.router.wasLoaded());
        routes = routesOf(first);
    }
    struct stat before {};
    ASSERT_EQ(stat(folder.keptFile().c_str(), &before), 0);
    {
        const World second(town, folder.path);
        awaitRoutes(second);
        EXPECT_TRUE(second.router.wasLoaded());
        EXPECT_EQ(routesOf(second), routes);
    }
    struct stat after {};
    ASSERT_EQ(stat(folder.keptFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // Routes asked for before the routes are prepared are the same, and a world stopped while it prepares ends.
    const World third(town);
    EXPECT_EQ(routesOf(third), routes);
    for (int stopped = 0; stopped < 3; ++stopped) {
        (void)World(town);
    }

    // The routes are kept last, the turns that are served at once first among them: a byte changed at the end is
    // past those, in what a large file has read only as the routes are prepared. They are prepared anew then, and
    // kept again.
    std::string bytes = contentsOf(folder.keptFile());
    bytes.back() ^= 1;
    replace(folder.keptFile(), bytes);
    {
        const World damaged(town, folder.path);
        EXPECT_EQ(routesOf(damaged), routes);
        awaitRoutes(damaged);
        EXPECT_FALSE(damaged.router.wasLoaded());
        EXPECT_EQ(routesOf(damaged), routes);
    }
    const World remade(town, folder.path);
    awaitRoutes(remade);
    EXPECT_TRUE(remade.router.wasLoaded());
    EXPECT_EQ(routesOf(remade), routes);
}

TEST(PreparedData, AStartThatSaysAllIsKeptHasWrittenWhatTheNextNeedsShouldItBeStoppedThen) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    const std::filesystem::path stoppedThen = folder.path / "stopped";
    std::filesystem::create_directories(stoppedThen);
    const auto awaitKept = [](const World& world) {
        while (world.isKeeping()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    {
        const World first(town, folder.path);
        awaitKept(first);
        ASSERT_TRUE(first.isKept());
        // What a start killed at this moment leaves.
        std::filesystem::copy_file(folder.keptFile(), stoppedThen / folder.keptFile().filename());
    }
    {
        const World second(town, stoppedThen);
        awaitRoutes(second);
        EXPECT_TRUE(second.router.wasLoaded());
        awaitKept(second);
        EXPECT_TRUE(second.isKept());
    }

    // A file that cannot take the kept file's place: nothing is written, and it is not said to be.
    const std::filesystem::path blocked = folder.path / "blocked";
    std::filesystem::create_directories(blocked / folder.keptFile().filename() / "in the way");
    const World third(town, blocked);
    awaitRoutes(third);
    awaitKept(third);
    EXPECT_FALSE(third.isKept());
}

TEST(PreparedData, AKeptFileThatDoesNotMatchIsMadeAgainAndNeverServed) {
    const DrawnMap drawn(R"(
        a---b---c
            |
            d---e )",
                         {{"abc"}, {"bd"}, {"de"}});
    const TemporaryFolder folder;
    const std::filesystem::path extract = folder.path / "streets.osm";
    std::filesystem::copy_file(drawn.file(), extract);
    const std::string original = contentsOf(extract);
    // The same length, a node moved: only the digest tells the two apart.
    std::string moved = original;
    const size_t latitude = moved.find("lat='") + 8;
    moved[latitude] = moved[latitude] == '1' ? '2' : '1';

    const struct {
        const char* what;
        std::function<void(const std::filesystem::path& kept)> spoil;
    } cases[] = {
        {"cut short",
         [](const auto& kept) { std::filesystem::resize_file(kept, std::filesystem::file_size(kept) / 2); }},
        {"a point moved a little",
         [&](const auto& kept) {
             std::string bytes = contentsOf(kept);
             const double latitude = World(extract).map.roads.front().points.front().lat;
             const size_t at = bytes.find(std::string_view(reinterpret_cast<const char*>(&latitude), sizeof(latitude)));
             ASSERT_NE(at, std::string::npos);
             bytes[at] ^= 1;
             replace(kept, bytes);
         }},
        {"of another format",
         [](const auto& kept) {
             std::string bytes = contentsOf(kept);
             ++bytes[8];
             replace(kept, bytes);
         }},
        {"of an older map",
         [](const auto& kept) {
             // The first section's version, after the file's head and the section's name.
             constexpr size_t kMapVersionAt = 8 + 4 + 4 + 16 + 32 + 4 + 4 + 3;
             std::string bytes = contentsOf(kept);
             ASSERT_EQ(bytes.substr(kMapVersionAt - 3, 3), "map");
             --bytes[kMapVersionAt];
             replace(kept, bytes);
         }},
        {"of the earlier format", [](const auto& kept) { replace(kept, unpadded(contentsOf(kept), kEarlierFormat)); }},
        {"laid out as the earlier format but said to be of this one",
         [](const auto& kept) { replace(kept, unpadded(contentsOf(kept))); }},
        {"longer", [](const auto& kept) { std::ofstream(kept, std::ios::binary | std::ios::app) << "more"; }},
        {"empty", [](const auto& kept) { replace(kept, ""); }},
        {"of another extract of the same size and time",
         [&](const auto&) {
             const auto time = std::filesystem::last_write_time(extract);
             replace(extract, moved);
             std::filesystem::last_write_time(extract, time);
         }},
    };
    for (const auto& spoilt : cases) {
        SCOPED_TRACE(spoilt.what);
        replace(extract, original);
        std::filesystem::remove_all(folder.path / "kept");
        const std::filesystem::path keptFolder = folder.path / "kept";
        std::filesystem::create_directories(keptFolder);
        (void)World(extract, keptFolder);
        std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(keptFolder), {});
        ASSERT_EQ(files.size(), 1);

        spoilt.spoil(files.front());
        const std::string truth = encoded(World(extract).map);
        {
            const World again(extract, keptFolder);
            EXPECT_EQ(encoded(again.map), truth);
            EXPECT_EQ(routeOn(again, drawn, "ae"), routeOn(World(extract), drawn, "ae"));
        }
        // And what was made again is whole.
        EXPECT_EQ(encoded(World(extract, keptFolder).map), truth);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keptFolder), {}), 1);
    }
}

TEST(PreparedData, AnArrayOfASectionIsReadWhereItLiesForAsLongAsItIsHeld) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    std::vector<float> costs(300'000);
    for (size_t i = 0; i < costs.size(); ++i) {
        costs[i] = static_cast<float>(i) * 0.75F;
    }
    PreparedData prepared(town, folder.path);
    // Sections and bytes before it of lengths that would leave it unaligned.
    prepared.put("odd", 1, "abcde");
    prepared.save("costs", 1, [&](const auto& write) {
        PieceWriter pieces(write);
        std::ostream out(&pieces);
        out.write("xyz", 3);
        StoredBytes::writeAlignment(out);
        StoredBytes::writeAll(out, std::span<const float>(costs));
        out.flush();
    });
    const std::optional<std::string_view> section = prepared.section("costs", 1);
    ASSERT_TRUE(section);
    std::shared_ptr<const void> holder = prepared.holderOf(*section);
    ASSERT_TRUE(holder);
    const char* const array = section->data() + 4 + static_cast<uint8_t>((*section)[3]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array) % StoredBytes::kArrayAlignment, 0U);

    // The file is written anew and opened again: the bytes held stay where they were.
    prepared.save("other", 1, [](const auto& write) { write("more"); });
    EXPECT_FALSE(prepared.holderOf({array, 4})) << "no longer the file's bytes";
    EXPECT_EQ(std::memcmp(array, costs.data(), costs.size() * sizeof(float)), 0);
    holder.reset();
    EXPECT_TRUE(prepared.holderOf(*prepared.section("costs", 1)));
    prepared.put("added", 1, "in memory");
    EXPECT_FALSE(prepared.holderOf(*prepared.section("added", 1))) << "a section put since lies in memory";
}

TEST(PreparedData, ALargeSectionIsTakenWholeAndRefusedForAByteChangedAnywhere) {
    // Large enough to be checked only once it is asked for, in several stretches at once.
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    std::string large(80 << 20, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<char>(i * 7 + i / 4096);
    }
    PreparedData(town, folder.path).save("large", 1, [&](const auto& write) { write(large); });
    const std::filesystem::path kept = folder.keptFile();
    EXPECT_EQ(PreparedData(town, folder.path).section("large", 1), large);

    const std::string whole = contentsOf(kept);
    for (const size_t fromEnd : {size_t{1}, size_t{20} << 20, large.size()}) {
        std::string bytes = whole;
        bytes[bytes.size() - fromEnd] ^= 1;
        replace(kept, bytes);
        EXPECT_EQ(PreparedData(town, folder.path).section("large", 1), std::nullopt) << fromEnd;
    }

    // Damaged bytes are not asked for by every start, and are never written again as if they were sound.
    PreparedData damaged(town, folder.path);
    EXPECT_EQ(damaged.uncheckedSection("large", 1)->size(), large.size());
    damaged.save("other", 1, [](const auto& write) { write("some bytes"); });
    const PreparedData again(town, folder.path);
    EXPECT_EQ(again.uncheckedSection("large", 1), std::nullopt);
    EXPECT_EQ(again.section("other", 1), "some bytes");
}

TEST(PreparedData, ALargeKeptMapDamagedPastWhatItsReadingChecksIsMadeAgainFromTheExtract) {
    // Large enough to be checked only as it is read, and damaged in a road's name, which reading alone takes.
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    const Map made = Map::load(town);
    Map large = made;
    large.pieces = nullptr;
    Map roadsAlone;
    roadsAlone.roads = made.roads;
    const size_t copies = (size_t{80} << 20) / encoded(roadsAlone).size() + 1;
    for (size_t copy = 1; copy < copies; ++copy) {
        large.roads.insert(large.roads.end(), made.roads.begin(), made.roads.end());
    }
    const std::string damagedName = "A road whose name is damaged";
    large.roads[large.roads.size() / 2].name = damagedName;
    PreparedData(town, folder.path).save("map", Map::keptVersion(), [&](const auto& write) { encode(large, write); });
    std::string bytes = contentsOf(folder.keptFile());
    const size_t at = bytes.find(damagedName);
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 1;
    replace(folder.keptFile(), bytes);

    PreparedData prepared(town, folder.path);
    ASSERT_TRUE(prepared.uncheckedSection("map", Map::keptVersion()));
    const Map loaded = Map::load(town, prepared);
    EXPECT_EQ(loaded.roads.size(), made.roads.size());
    // And kept anew in place of the damaged one.
    ASSERT_TRUE(loaded.keep(prepared));
    EXPECT_EQ(PreparedData(town, folder.path).section("map", Map::keptVersion()), encoded(loaded));
}

TEST(PreparedData, AKeptMapThatIsCutShortIsRefusedWherever) {
    const std::string bytes = encoded(World(Testing::sampleTownFile()).map);
    EXPECT_EQ(encoded(decodedMap(bytes)), bytes);
    for (size_t length = 0; length < bytes.size(); length += 1 + bytes.size() / 500) {
        EXPECT_THROW(decodedMap(std::string_view(bytes).substr(0, length)), std::runtime_error) << length;
    }
    EXPECT_THROW(decodedMap(bytes + '\0'), std::runtime_error);
    // The map is read in parts, each on a thread of its own, the first part's length first and then its count of
    // roads: a length that gives a byte of its part to the next, or takes one from it, is refused as well, and so is
    // a count that leaves the last road unread, which the roads' own thread finds.
    constexpr size_t kRoadCountAt = sizeof(uint64_t);
    for (const auto& [at, shifted] :
         {std::pair{size_t{0}, uint64_t{1}}, {size_t{0}, ~uint64_t{0}}, {kRoadCountAt, ~uint64_t{0}}}) {
        std::string damaged = bytes;
        uint64_t value = 0;
        std::memcpy(&value, damaged.data() + at, sizeof(value));
        value += shifted;
        std::memcpy(damaged.data() + at, &value, sizeof(value));
        EXPECT_THROW(decodedMap(damaged), std::runtime_error) << at << " " << shifted;
    }

    // A count of nodes far beyond what the roads use would have the routing ask for arrays of that size.
    Map swollen = World(Testing::sampleTownFile()).map;
    swollen.pieces = nullptr;
    swollen.nodeCount = size_t{1} << 40;
    EXPECT_THROW(decodedMap(encoded(swollen)), std::runtime_error);
}

TEST(PreparedData, AKeptMapReadInPartsLetsGoOfEachByteOnceAndOnlyByItsReader) {
    // Roads enough for each part to be let go of in several pieces while the others are read.
    Map large = World(Testing::sampleTownFile()).map;
    large.pieces = nullptr;
    const std::vector<Road> roads = large.roads;
    Map roadsAlone;
    roadsAlone.roads = roads;
    const size_t copies = (size_t{16} << 20) / encoded(roadsAlone).size() + 1;
    for (size_t copy = 1; copy < copies; ++copy) {
        large.roads.insert(large.roads.end(), roads.begin(), roads.end());
    }
    const std::string bytes = encoded(large);
    std::mutex guard;
    std::vector<std::pair<const char*, const char*>> letGo;
    const Map decoded = decodedMap(bytes, [&](std::string_view done) {
        const std::lock_guard lock(guard);
        letGo.emplace_back(done.data(), done.data() + done.size());
    });
    EXPECT_EQ(decoded.roads.size(), large.roads.size());
    ASSERT_FALSE(letGo.empty());
    std::ranges::sort(letGo);
    for (size_t i = 1; i < letGo.size(); ++i) {
        EXPECT_LE(letGo[i - 1].second, letGo[i].first) << i;
    }
}

TEST(PreparedData, AnotherStartOnTheSameExtractLeavesWhatThisOneWritesAlone) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    PreparedData(town, folder.path).save("other", 1, [&](const auto& write) {
        write("some ");
        (void)PreparedData(town, folder.path);
        write("bytes");
    });
    EXPECT_EQ(PreparedData(town, folder.path).section("other", 1), "some bytes");
}

TEST(PreparedData, AnExtractOfALongNameIsKeptToo) {
    const TemporaryFolder folder;
    // As long as a file's name may be, so that no file of incidents can be named after it.
    const std::filesystem::path town = folder.path / (std::string(NAME_MAX - 4, 'x') + ".pbf");
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    (void)World(town, folder.path);
    EXPECT_FALSE(folder.keptFile().empty());
}

TEST(PreparedData, NothingIsKeptForAnExtractThatChangedOnceItWasLookedAt) {
    const TemporaryFolder folder;
    const std::filesystem::path town = folder.path / "town.osm.pbf";
    std::filesystem::copy_file(Testing::sampleTownFile(), town);
    const auto time = std::filesystem::last_write_time(town);
    PreparedData prepared(town, folder.path);
    // Replaced while the map was made from it, by a file of the same size.
    std::string replaced = contentsOf(town);
    replaced.back() ^= 1;
    replace(town, replaced);
    std::filesystem::last_write_time(town, time + std::chrono::seconds(1));

    EXPECT_THROW(prepared.save("other", 1, [](const auto& write) { write("bytes"); }), std::runtime_error);
    EXPECT_TRUE(folder.keptFile().empty());
}

TEST(PreparedData, NodesThatNoRoadUsesAreNotKept) {
    const DrawnMap drawn(R"(
        a---b   p
        |
        c---d )",
                         {{"ab"}, {"ac"}, {"cd"}, {"p", "amenity=cafe,name=Corner"}});
    const World world(drawn.file());
    EXPECT_EQ(world.map.nodeCount, 4);
    ASSERT_EQ(world.map.places.size(), 1);
    EXPECT_EQ(routeOn(world, drawn, "bd"), "bacd");
}

} // namespace
