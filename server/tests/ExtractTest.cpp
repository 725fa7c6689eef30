#include "server/World.h"
#include "server/base/Text.h"
#include "server/map/MapCoding.h"
#include "server/routing/Itinerary.h"
#include "server/tests/DrawnMap.h"

#include <gmock/gmock.h>
#include <osmium/builder/attr.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/writer.hpp>
#include <osmium/io/xml_input.hpp>

#include <cmath>
#include <fstream>
#include <numeric>
#include <span>

using namespace Services;
using Testing::DrawnMap;

namespace {

/// A file that is removed with the test.
struct TemporaryFile {
    explicit TemporaryFile(const std::string& extension)
        : path(std::filesystem::temp_directory_path() / ("velm-extract-" + std::to_string(getpid()) + extension)) {}
    ~TemporaryFile() { std::filesystem::remove(path); }

    std::filesystem::path path;
};

/// The lines of a drawn map, relations first and nodes last, as some tools write files.
void writeReversed(const std::filesystem::path& sorted, const std::filesystem::path& file) {
    std::ifstream input(sorted);
    std::vector<std::string> nodes, ways, relations;
    for (std::string line; std::getline(input, line);) {
        (line.starts_with("<node") ? nodes : line.starts_with("<way") ? ways : relations).push_back(line);
    }
    std::ofstream output(file);
    output << "<osm version='0.6'>\n";
    for (const auto* lines : {&relations, &ways, &nodes}) {
        for (const std::string& line : *lines) {
            if (line.starts_with('<') && !line.starts_with("<osm") && !line.starts_with("</osm")) {
                output << line << '\n';
            }
        }
    }
    output << "</osm>\n";
}

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream input(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);) {
        lines.push_back(line);
    }
    return lines;
}

void writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::ofstream output(file);
    for (const std::string& line : lines) {
        output << line << '\n';
    }
}

/// The lines of a drawn map with its ways in the reverse order of their ids, so that they are found by id only once
/// every way is read.
void writeWithWaysBackwards(const std::filesystem::path& sorted, const std::filesystem::path& file) {
    std::vector<std::string> lines = linesOf(sorted);
    const auto isWay = [](const std::string& line) { return line.find("<way") != std::string::npos; };
    const auto first = std::find_if(lines.begin(), lines.end(), isWay);
    const auto end = std::find_if(first, lines.end(), [&](const std::string& line) { return !isWay(line); });
    std::reverse(first, end);
    writeLines(file, lines);
}

/// The lines of a drawn map with its last node moved to the end, after the ways that come before it.
void writeWithALateNode(const std::filesystem::path& sorted, const std::filesystem::path& file) {
    std::vector<std::string> lines = linesOf(sorted);
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& line) { return line.find("<node") != std::string::npos; });
    const auto end = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.find("</osm>") != std::string::npos; });
    std::rotate(last.base() - 1, last.base(), end);
    writeLines(file, lines);
}

/// The same objects, in the same order, in the binary format.
void writeBinary(const std::filesystem::path& xml, const std::filesystem::path& file) {
    osmium::io::Reader reader(xml.string());
    osmium::io::Writer writer(osmium::io::File(file.string(), "pbf"), osmium::io::overwrite::allow);
    while (osmium::memory::Buffer buffer = reader.read()) {
        writer(std::move(buffer));
    }
    writer.close();
    reader.close();
}

std::string routeOn(const World& world, const DrawnMap& map, const std::string& letters) {
    const TripRequest trip{.origin = map[letters[0]], .stops = {map[letters[1]]}};
    return map.lettersAlong(lineOf(planItinerary(world.router, trip)));
}

TEST(Extract, AnUnsortedFileIsReadAsASortedOne) {
    const DrawnMap map(R"(
          n
          e---f
          |   |
        w-a---b
          |   |
          c---d )",
                       {{"wa"},
                        {"ab"},
                        {"ae"},
                        {"en"},
                        {"ef"},
                        {"bf"},
                        {"ac"},
                        {"cdb"},
                        {"wa a ae", "restriction=no_left_turn"},
                        {"wa ab bf", "restriction=only_left_turn"}});
    const TemporaryFile reversed(".osm");
    const TemporaryFile binary(".osm.pbf");
    const TemporaryFile late("-late.osm");
    const TemporaryFile backwards("-backwards.osm");
    writeReversed(map.file(), reversed.path);
    writeWithWaysBackwards(map.file(), backwards.path);
    writeBinary(reversed.path, binary.path);
    // Some ways are read before the node that shows the file to be unsorted.
    writeWithALateNode(map.file(), late.path);

    const World sorted(map.file());
    ASSERT_EQ(sorted.map.restrictions.size(), 2);
    EXPECT_TRUE(encoded(World(late.path).map) == encoded(sorted.map));
    for (const std::filesystem::path& file : {reversed.path, binary.path, late.path, backwards.path}) {
        SCOPED_TRACE(file.filename());
        const World unsorted(file);
        EXPECT_EQ(unsorted.map.restrictions.size(), sorted.map.restrictions.size());
        EXPECT_EQ(unsorted.map.roads.size(), sorted.map.roads.size());
        for (const char* trip : {"wn", "we", "cn", "nw"}) {
            EXPECT_EQ(routeOn(unsorted, map, trip), routeOn(sorted, map, trip)) << trip;
        }
    }
}

TEST(Extract, KeepsTheNodesOfEveryWayWholeHoweverLong) {
    OsmExtract extract;
    // A way far longer than any block of nodes, between short ones.
    std::vector<std::vector<NodeId>> ways = {{1, 2, 3}, std::vector<NodeId>(1 << 19), {4, 5}, {6, 7, 8, 9}};
    std::iota(ways[1].begin(), ways[1].end(), 10);
    std::vector<std::span<const NodeId>> kept;
    for (const std::vector<NodeId>& nodes : ways) {
        kept.push_back(extract.keptNodes(nodes));
    }
    const OsmExtract moved = std::move(extract);
    for (size_t way = 0; way < ways.size(); ++way) {
        EXPECT_TRUE(std::ranges::equal(kept[way], ways[way])) << way;
    }
}

TEST(Extract, ANodeWithoutAReadablePositionIsSkippedAndCounted) {
    const TemporaryFile file(".osm");
    std::ofstream(file.path) << R"(<osm version='0.6'>
        <node id='1' lat='40.0000000' lon='-80.0000000'/>
        <node id='2' lat='40.0000000' lon='-79.9990000'/>
        <node id='3' lat='40.0000000' lon='-79.9980000'/>
        <node id='4' lat='nan' lon='-79.9970000'/>
        <node id='5' lat='1e300' lon='inf'/>
        <node id='6' lat='40.0000000' lon='-79.9960000'/>
        <way id='10'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='4'/><nd ref='5'/><nd ref='6'/>
            <tag k='highway' v='residential'/></way>
        </osm>)";
    testing::internal::CaptureStderr();
    const Map map = Map::load(file.path);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("skipped 2 nodes"));
    ASSERT_EQ(map.roads.size(), 1);
    EXPECT_EQ(map.roads[0].points.size(), 3) << "the longest readable piece of the way";
}

TEST(Extract, ANodeThatTooManyRoadsShareIsLeftOutOfTheRoadsBeyondThem) {
    // Every two roads that meet at a node make a turn: two hundred roads at one node, or a road that runs back and
    // forth between two nodes a thousand times, would make the turns of a whole town. Outlines make no turns, and
    // cutting one would draw it wrong.
    const TemporaryFile file(".osm");
    {
        std::ofstream xml(file.path);
        xml << "<osm version='0.6'>\n<node id='1' lat='40' lon='-80'/>\n";
        for (int spoke = 0; spoke < 202; ++spoke) {
            xml << format("<node id='%d' lat='%.6f' lon='%.6f'/>\n", 100 + spoke, 40 + 0.001 * std::sin(spoke * 0.031),
                          -80 + 0.001 * std::cos(spoke * 0.031));
        }
        for (int spoke = 0; spoke < 200; ++spoke) {
            xml << format("<way id='%d'><nd ref='1'/><nd ref='%d'/><tag k='highway' v='service'/></way>\n",
                          1000 + spoke, 100 + spoke);
        }
        // Beyond the hub, a way keeps its longest piece, as where a node is missing.
        xml << "<way id='2000'><nd ref='100'/><nd ref='1'/><nd ref='300'/><nd ref='301'/>"
               "<tag k='highway' v='residential'/></way>\n<way id='2001'>";
        for (int turn = 0; turn < 1000; ++turn) {
            xml << "<nd ref='300'/><nd ref='301'/>";
        }
        xml << "<tag k='highway' v='residential'/></way>\n";
        for (int outline = 0; outline < 100; ++outline) {
            xml << format("<way id='%d'><nd ref='1'/><nd ref='%d'/><nd ref='%d'/><nd ref='1'/>"
                          "<tag k='building' v='yes'/></way>\n",
                          3000 + outline, 100 + outline, 101 + outline);
        }
        xml << "</osm>\n";
    }
    testing::internal::CaptureStderr();
    const OsmExtract extract = OsmExtract::read(file.path);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cut 138 roads at nodes that 64 roads share"));
    const NodeId hub = 0;
    ASSERT_EQ(extract.nodes[hub].point, (LatLon{40, -80}));
    ASSERT_EQ(extract.ways.size(), 166);
    const auto atHub = std::ranges::count_if(extract.ways, [&](const auto& way) {
        return way.tags.isSet("highway") && std::ranges::find(way.nodes, hub) != way.nodes.end();
    });
    EXPECT_EQ(atHub, 64) << "the first roads that come keep it";
    EXPECT_THAT(extract.ways[63].nodes, testing::ElementsAre(hub, 64));
    for (size_t outline = 66; outline < extract.ways.size(); ++outline) {
        EXPECT_EQ(extract.ways[outline].nodes.size(), 4) << "outline " << outline;
        EXPECT_EQ(extract.ways[outline].nodes.back(), hub) << "outline " << outline;
    }
    EXPECT_EQ(extract.pointsOf(extract.ways[64].nodes), extract.pointsOf(std::vector<NodeId>{201, 202}));
    // The way before took one share of each of its two nodes.
    EXPECT_EQ(extract.ways[65].nodes.size(), 2 * 63);
}

TEST(Extract, AnObjectWithTensOfThousandsOfTagsIsReadAsAnyOther) {
    using namespace osmium::builder::attr;
    // A damaged file can give an object as many tags as it likes; each was once copied with all those before it.
    constexpr int kTags = 600000;
    const TemporaryFile file(".osm.pbf");
    osmium::memory::Buffer buffer(1 << 24, osmium::memory::Buffer::auto_grow::yes);
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < kTags; ++i) {
        many.emplace_back(format("note:%d", i), "x");
    }
    many.emplace_back("name", "Last Tag");
    {
        osmium::builder::NodeBuilder node(buffer);
        node.set_id(1).set_location(osmium::Location(-80.0, 40.0));
        osmium::builder::TagListBuilder tags(node);
        tags.add_tag("amenity", "cafe");
        for (const auto& [key, value] : many) {
            tags.add_tag(key, value);
        }
    }
    buffer.commit();
    osmium::builder::add_node(buffer, _id(2), _location(osmium::Location(-79.999, 40.0)));
    {
        osmium::builder::WayBuilder way(buffer);
        way.set_id(10);
        {
            osmium::builder::WayNodeListBuilder nodes(way);
            nodes.add_node_ref(1);
            nodes.add_node_ref(2);
        }
        osmium::builder::TagListBuilder tags(way);
        tags.add_tag("highway", "residential");
        for (const auto& [key, value] : many) {
            tags.add_tag(key, value);
        }
    }
    buffer.commit();
    osmium::io::Writer writer(osmium::io::File(file.path.string(), "pbf"), osmium::io::overwrite::allow);
    writer(std::move(buffer));
    writer.close();

    const Map map = Map::load(file.path);
    ASSERT_EQ(map.roads.size(), 1);
    EXPECT_EQ(map.roads[0].name, "Last Tag");
    ASSERT_EQ(map.places.size(), 1);
    EXPECT_EQ(map.places[0].name, "Last Tag");
}

TEST(Extract, NamesThatAreNoTextOfAReplyAreMadeSoAndTheRestKept) {
    using namespace osmium::builder::attr;
    // Bytes that a damaged or carelessly made binary file can hold, which no reply in XML could carry.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Caf\xE9 Central", "Caf\uFFFD Central"},
        {"Main\xFF\xFEStreet", "Main\uFFFD\uFFFDStreet"},
        {"Cut short \xC3", "Cut short \uFFFD"},
        {"Longer form \xC0\xAF", "Longer form \uFFFD\uFFFD"},
        {"Surrogate \xED\xA0\x80", "Surrogate \uFFFD\uFFFD\uFFFD"},
        {"\xEF\xBF\xBE"
         "Non",
         "\uFFFDNon"},
        {"Tab\tand\x01"
         "bell",
         "Tab and bell"},
        {"\u041C\u043E\u0441\u043A\u0432\u0430 \u6771\u4EAC \U0001F697 Stra\u00DFe", ""},
    };
    const TemporaryFile file(".osm.pbf");
    osmium::memory::Buffer buffer(1 << 16, osmium::memory::Buffer::auto_grow::yes);
    for (size_t i = 0; i < names.size(); ++i) {
        const auto node = [&](int step) {
            return _location(osmium::Location(-80.0 + 0.001 * step, 40.0 + 0.001 * static_cast<double>(i)));
        };
        const auto id = static_cast<osmium::object_id_type>(3 * i);
        osmium::builder::add_node(buffer, _id(id + 1), node(0));
        osmium::builder::add_node(buffer, _id(id + 2), node(1), _tag("amenity", "cafe"), _tag("name", names[i].first));
        osmium::builder::add_node(buffer, _id(id + 3), node(2));
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const auto id = static_cast<osmium::object_id_type>(3 * i);
        osmium::builder::add_way(buffer, _id(100 + id), _nodes({id + 1, id + 2, id + 3}),
                                 _tag("highway", "residential"), _tag("name", names[i].first));
    }
    osmium::io::Writer writer(osmium::io::File(file.path.string(), "pbf"), osmium::io::overwrite::allow);
    writer(std::move(buffer));
    writer.close();

    const Map map = Map::load(file.path);
    ASSERT_EQ(map.roads.size(), names.size());
    ASSERT_EQ(map.places.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& wanted = names[i].second.empty() ? names[i].first : names[i].second;
        EXPECT_EQ(map.roads[i].name, wanted) << i;
        EXPECT_EQ(map.places[i].name, wanted) << i;
    }
}

} // namespace
