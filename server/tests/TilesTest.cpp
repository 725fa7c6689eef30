#include "server/base/Digests.h"
#include "server/base/Text.h"
#include "server/map/Map.h"
#include "server/tests/Client.h"
#include "server/tests/DrawnMap.h"
#include "server/tiles/BoxGrid.h"
#include "server/tiles/Canvas.h"
#include "server/tiles/LabelLayout.h"
#include "server/tiles/MapCentre.h"
#include "server/tiles/MapIndex.h"
#include "server/tiles/TileRenderer.h"

#include <QImage>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <fstream>
#include <numbers>
#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <unistd.h>

using namespace Services;
using namespace Testing;
using namespace Testing::SampleTown;
using namespace testing;

namespace {

constexpr int kZoom = 17;
constexpr double kTilesAround = 1 << kZoom;

/// In tiles east and north of latitude and longitude zero, by the textbook formula.
QPointF tilePosition(LatLon point, double eccentricity) {
    const double sine = eccentricity * std::sin(radians(point.lat));
    const double north = std::log(std::tan(std::numbers::pi / 4 + radians(point.lat) / 2) *
                                  std::pow((1 - sine) / (1 + sine), eccentricity / 2));
    return QPointF(point.lon, degrees(north)) * kTilesAround / 360;
}

/// A map file of ways, each a list of points with its tags, anywhere on the globe.
class WorldMap {
public:
    struct Way {
        std::vector<LatLon> points;
        std::string kind = "residential";
        std::string key = "highway";
    };

    /// Each test runs in a process of its own, and they run at once: the file carries the process's number.
    explicit WorldMap(const std::vector<Way>& ways)
        : m_file(std::filesystem::path(testing::TempDir()) / ("world-" + std::to_string(getpid()) + ".osm")) {
        std::ofstream out(m_file);
        out << "<osm version='0.6'>\n";
        int node = 0;
        for (const Way& way : ways) {
            for (const LatLon point : way.points) {
                out << format("<node id='%d' lat='%.7f' lon='%.7f'/>\n", ++node, point.lat, point.lon);
            }
        }
        node = 0;
        int id = 0;
        for (const Way& way : ways) {
            out << format("<way id='%d'>", ++id);
            for (size_t i = 0; i < way.points.size(); ++i) {
                out << format("<nd ref='%d'/>", ++node);
            }
            out << "<tag k='" << way.key << "' v='" << way.kind << "'/><tag k='name' v='Way " << id << "'/></way>\n";
        }
        out << "</osm>\n";
    }
    ~WorldMap() { std::filesystem::remove(m_file); }

    Map load() const { return Map::load(m_file); }
    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

QRgb pixelOf(const HttpReply& reply, QPointF position) {
    const QImage image = QImage::fromData(QByteArray::fromStdString(reply.body), "PNG");
    EXPECT_EQ(image.size(), QSize(256, 256)) << reply.status;
    return image.pixel(static_cast<int>((position.x() - std::floor(position.x())) * 256),
                       static_cast<int>((std::ceil(position.y()) - position.y()) * 256));
}

/// The point's colour in the tile of the spherical grid that holds it.
QRgb bingPixelOf(const LocalServices& server, const std::string& style, LatLon point) {
    const QPointF position = tilePosition(point, 0);
    const auto x = static_cast<int>(kTilesAround / 2 + position.x());
    const auto y = static_cast<int>(kTilesAround / 2 - position.y());
    std::string quadkey;
    for (int bit = kZoom - 1; bit >= 0; --bit) {
        quadkey += static_cast<char>('0' + (x >> bit & 1) + 2 * (y >> bit & 1));
    }
    return pixelOf(server.get("/bing/tiles/" + style + "/0/" + quadkey + ".png"), position);
}

/// The tile of the spherical grid at that zoom that holds the point.
QImage sphericalTileAt(const LocalServices& server, const std::string& style, int zoom, LatLon point) {
    const Pixel pixel = Scale{Projection::Spherical, zoom}.pixelOf(point);
    const int column = static_cast<int>(pixel.x) / Scale::kTilePixels;
    const int row = static_cast<int>(pixel.y) / Scale::kTilePixels;
    std::string quadkey;
    for (int bit = zoom - 1; bit >= 0; --bit) {
        quadkey += static_cast<char>('0' + ((column >> bit) & 1) + 2 * ((row >> bit) & 1));
    }
    const HttpReply reply = server.get("/bing/tiles/" + style + "/0/" + quadkey + ".png");
    const QImage tile = QImage::fromData(QByteArray::fromStdString(reply.body), "PNG");
    EXPECT_EQ(tile.size(), QSize(256, 256)) << reply.status;
    return tile;
}

class Tiles : public ServerTest {
protected:
    QRgb bingPixel(const std::string& style, LatLon point) const { return bingPixelOf(server, style, point); }

    QRgb ddsPixel(const std::string& configuration, LatLon point) const {
        const Xml portrayal(
            server.post("/dds", ddsMessage("<Request methodName='PortrayMapRequest'/>", configuration)));
        const QPointF position = tilePosition(point, 0.08181919084262157);
        return pixelOf(server.get(targetOf(portrayal["//GridLayer[@name='deCarta']/following::URL"]) +
                                  format("&LLMAX=0.002765092605263539,0.00274658203125&N=%.0f&E=%.0f",
                                         std::floor(position.y()), std::floor(position.x()))),
                       position);
    }

    static LatLon moved(Point point, double eastMetres, double northMetres) {
        return {point.latitude + northMetres / kMetresPerDegree,
                point.longitude + eastMetres / kMetresPerDegree / std::cos(radians(point.latitude))};
    }
};

TEST_F(Tiles, BothProjectionsPutAJunctionInTheSamePlace) {
    const QRgb broadway = ddsPixel("velm-road", at(kCrossing));
    EXPECT_LT(qGray(ddsPixel("velm-3d", at(kCrossing))), qGray(ddsPixel("velm-3d", moved(kCrossing, 12, 12))));
    for (const double east : {-12, 12}) {
        for (const double north : {-12, 12}) {
            const QRgb corner = ddsPixel("velm-road", moved(kCrossing, east, north));
            EXPECT_NE(corner, broadway);
            EXPECT_EQ(bingPixel("road", moved(kCrossing, east, north)), corner);
            EXPECT_EQ(bingPixel("road", moved(kCrossing, east / 3, north / 3)), broadway);
            EXPECT_EQ(ddsPixel("velm-road", moved(kCrossing, east / 3, north / 3)), broadway);
        }
    }
    const QRgb sea = bingPixel("road", at(kOpenSea));
    EXPECT_GT(qBlue(sea), qRed(sea) + 50);
    EXPECT_LT(qGray(bingPixel("aerial", at(kOpenSea))), 80);
    const std::string grid = "/grid-tiles?style=road&LLMAX=0.002765092605263539,0.00274658203125";
    // A map over a pole asks also for rows past the world's edge.
    for (const char* tile : {"&N=-65536&E=65535", "&N=65536&E=0", "&N=-65540&E=-65536"}) {
        EXPECT_EQ(server.get(grid + tile).status, 200) << tile;
    }
    for (const std::string& target :
         {std::string("/bing/tiles/road/0/0124.png"), std::string("/bing/tiles/x/0/012.png"),
          std::string("/bing/tiles/road/a/b/c/0.png"), std::string("/bing/tiles/road/0/0.jpg"),
          std::string("/grid-tiles?style=road&LLMAX=0,0&N=1&E=1"), grid + "&N=1.5&E=1", grid + "&N=1&E=65536",
          grid + "&N=-131073&E=1"}) {
        EXPECT_EQ(server.get(target).status, 400) << target;
    }
}

TEST_F(Tiles, TrafficIsTransparentButBesideTheRoads) {
    const QRgb queue = ddsPixel("velm-traffic", moved(kRoadWorks, 10, 0));
    EXPECT_EQ(qAlpha(queue), 255);
    EXPECT_GT(qRed(queue), qGreen(queue));
    EXPECT_EQ(qAlpha(ddsPixel("velm-traffic", moved(kRoadWorks, 30, 0))), 0);
}

TEST_F(Tiles, InrixServesOnlyADeviceThatHasSignedIn) {
    const auto post = [&](const std::string& path, const std::string& form) {
        return server.post("/inrix/" + path, "Action=Mobile." + form);
    };
    const std::string registration =
        "Device.Register&HardwareId=AB-1&VendorId=1001&DeviceModel=m&SystemVersion=4&AppVersion=11&token=";
    EXPECT_EQ(Xml(post("auth", registration + "forged"))["/Inrix/@statusId"], "41");
    const std::string device =
        Xml(post("auth", registration + hexadecimal(sha1("1001|ab-1|11|m|4|local-inrix"))))["/Inrix/DeviceID"];
    EXPECT_EQ(Xml(post("auth", "Device.Auth&VendorId=1001&DeviceId=unknown&token="))["/Inrix/@statusId"], "42");
    const Xml session(post("auth", "Device.Auth&VendorId=1001&DeviceId=" + device +
                                       "&token=" + hexadecimal(sha1(lowerCase("1001|" + device + "|AB-1")))));
    EXPECT_GT(session["/Inrix/*/AuthToken/@expiry"], session["/Inrix/@createdDate"]);
    EXPECT_EQ(targetOf(session["/Inrix/*/ServerPaths/ServerPath[@Type='TTS'][@Region='NA']"]), "/inrix/tiles");

    const std::string token = "&Token=" + percentEncoded(session["//AuthToken"]);
    const std::string box = "Incidents.Box&Corner1=36.975|-122.035&Corner2=36.98|-122.025";
    EXPECT_THAT(Xml(post("mobile", box + token)).all("/Inrix/Incidents/Incident[FullDesc]/@eventCode"),
                ElementsAre("701"));
    EXPECT_THAT(Xml(post("mobile", box)).all("//Incident"), IsEmpty());
    const LatLon kerb = moved(kRoadWorks, 10, 0);
    const std::string tile = format("Tile&Center=%f|%f&Zoom=17", kerb.lat, kerb.lon);
    EXPECT_EQ(pixelOf(post("tiles", tile + token), {0.5, 0.5}), ddsPixel("velm-traffic", kerb));
    EXPECT_EQ(post("tiles", tile).status, 403);
    for (const char* zoom : {"0", "16.5", "99", "1e308"}) {
        EXPECT_EQ(post("tiles", format("Tile&Center=%f|%f&Zoom=%s", kerb.lat, kerb.lon, zoom) + token).status, 400)
            << zoom;
    }
}

TEST_F(Tiles, ArticlesComeInPagesWithAPictureAndAPage) {
    const auto search = [&](int index) {
        return Xml(server.post(
            "/articles",
            format("<search><location><lat>%f</lat><lon>%f</lon></location><index>%d</index><count>4</count>"
                   "<bounds><radius>10000.0</radius></bounds><imagesize maxheight='90' maxwidth='120'/></search>",
                   kMuseum.point.latitude, kMuseum.point.longitude, index)));
    };
    const Xml first = search(0);
    EXPECT_EQ(first["/results/@more"], "true");
    EXPECT_EQ(first["//result/name"], kMuseum.name);
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(server.get(targetOf(first["//image"])).body)).size(),
              QSize(120, 90));
    EXPECT_THAT(server.get(targetOf(first["//url"])).body, HasSubstr(first["//text"]));
    EXPECT_EQ(search(4)["/results/@more"], "false");
    EXPECT_EQ(search(4).all("//result").size(), kArticleCount - 4U);
}

// Under the thread sanitizer this also shows that handing a picture, or the error that ended it, back is ordered.
TEST(Painters, SeeWhatEachCallerPreparedAndHandItBack) {
    constexpr int kCallers = 6;
    constexpr int kRounds = 20;
    std::vector<std::string> painted(kCallers);
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([caller, &painted] {
            for (int round = 0; round < kRounds; ++round) {
                const std::string prepared = std::to_string(caller) + '/' + std::to_string(round);
                try {
                    painted[caller] += Canvas::onPainterThread([&prepared, round] {
                        // A painting that is given up ends in an error that the caller reads once the painter is
                        // done with it.
                        if (round % 2 == 1) {
                            throw std::runtime_error(prepared + '!');
                        }
                        return prepared + ' ';
                    });
                } catch (const std::runtime_error& error) {
                    painted[caller] += std::string(error.what()) + ' ';
                }
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    for (int caller = 0; caller < kCallers; ++caller) {
        EXPECT_THAT(painted[caller], StartsWith(std::to_string(caller) + "/0 "));
        EXPECT_THAT(painted[caller], EndsWith(std::to_string(caller) + '/' + std::to_string(kRounds - 1) + "! "));
    }
}

// Under the thread sanitizer this also shows that the painters may load and use their fonts at the same time.
TEST(Painters, MeasureNamesAtOnceAsEachAloneWould) {
    Canvas::prepareFonts();
    const std::vector<std::string> names = {"Main Street", "Harbour Road", "Mill Lane", "Station Square"};
    const auto measured = [](const std::string& name) {
        return Canvas::onPainterThread([&name] {
            Label label;
            label.text = name;
            Canvas::measure(label);
            return std::to_string(label.width) + 'x' + std::to_string(label.height);
        });
    };
    std::vector<std::string> atOnce(names.size());
    std::vector<std::thread> callers;
    for (size_t i = 0; i < names.size(); ++i) {
        callers.emplace_back([&, i] { atOnce[i] = measured(names[i]); });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(atOnce[i], measured(names[i])) << names[i];
    }
}

void measureByLetters(Label& label) {
    label.width = 11 + 6.0 * static_cast<double>(label.text.size());
    label.height = 12;
}

/// Checks that the labels of the view collide with none of each other and that every tile that one reaches is given
/// it; returns their outlines.
std::vector<QPolygonF> expectApartAndKnownToTheirTiles(const LabelLayout& layout, const View& whole) {
    const LabelLayout::Labels all = layout.labelsOfRegions(whole);
    std::vector<QPolygonF> outlines;
    for (const Label* label : all.labels) {
        const QTransform place =
            QTransform::fromTranslate(label->centre.x, label->centre.y).rotateRadians(label->angle);
        const QPolygonF outline =
            place.map(QPolygonF(QRectF(-label->width / 2, -label->height / 2, label->width, label->height)));
        for (const QPolygonF& other : outlines) {
            EXPECT_FALSE(outline.boundingRect().intersects(other.boundingRect()) && outline.intersects(other))
                << label->text;
        }
        for (const QPointF corner : outline) {
            const View tile{whole.scale, {std::floor(corner.x() / 256) * 256, std::floor(corner.y() / 256) * 256}};
            EXPECT_THAT(layout.labelsNear(tile).labels, Contains(label)) << label->text;
        }
        outlines.push_back(outline);
    }
    return outlines;
}

TEST(Labels, NeverCollideAndAreKnownToEveryTileThatTheyReach) {
    const Map town = Map::load(sampleTownFile());
    const MapIndex index(town);
    for (const int zoom : {13, 15, 17}) {
        const Scale scale{Projection::Ellipsoidal, zoom};
        const LabelLayout layout(index, scale, measureByLetters);
        const Pixel northWest = scale.pixelOf({town.bounds.north, town.bounds.west});
        const Pixel southEast = scale.pixelOf({town.bounds.south, town.bounds.east});
        EXPECT_GT(
            expectApartAndKnownToTheirTiles(layout, View{scale, northWest, static_cast<int>(southEast.x - northWest.x),
                                                         static_cast<int>(southEast.y - northWest.y)})
                .size(),
            10U);
    }
}

// Streets close together around the corner where four of the squares that labels are laid out in meet: their names
// reach over the squares' borders, yet none collide.
Road straightRoad(const std::string& name, const Scale& scale, Pixel from, Pixel to) {
    Road road;
    road.name = name;
    road.points = {scale.pointAt(from), scale.pointAt(to)};
    return road;
}

TEST(Labels, CrossTheBordersOfTheSquaresThatTheyAreLaidOutIn) {
    constexpr double kSquarePixels = 1024;
    const Scale scale{Projection::Ellipsoidal, 17};
    const Pixel corner{kSquarePixels * 5000, kSquarePixels * 3000};
    const View around{scale, {corner.x - 600, corner.y - 600}, 1200, 1200};
    // Streets close together around the corner: how far apart they lie, and how far their grid is shifted from it.
    for (const auto& [apart, shift] : {std::pair{37.0, 0.0}, {29.0, 11.0}, {43.0, 23.0}}) {
        Map grid;
        for (int line = -16; line <= 16; ++line) {
            const std::string number = std::to_string(line + 20);
            const double at = shift + apart * line;
            grid.roads.push_back(straightRoad("Street " + number, scale, {corner.x - 700, corner.y + at},
                                              {corner.x + 700, corner.y + at}));
            grid.roads.push_back(straightRoad("Avenue " + number, scale, {corner.x + at, corner.y - 700},
                                              {corner.x + at, corner.y + 700}));
        }
        const MapIndex index(grid);
        const LabelLayout layout(index, scale, measureByLetters);
        const std::vector<QPolygonF> outlines = expectApartAndKnownToTheirTiles(layout, around);
        const auto crosses = [&](const QPolygonF& outline) {
            const QRectF box = outline.boundingRect();
            return (box.left() < corner.x && box.right() > corner.x) ||
                   (box.top() < corner.y && box.bottom() > corner.y);
        };
        EXPECT_GE(std::count_if(outlines.begin(), outlines.end(), crosses), 10) << apart << " apart";
    }
    // Two names that no room is left for but where they stand, one across the other, near the corner and off the
    // borders, wherever they lie: only one of them may be drawn. Each way from the corner the bands of other squares
    // meet there.
    for (const auto& [east, south] : {std::pair{1.0, -1.0}, {-1.0, 1.0}, {1.0, 1.0}, {-1.0, -1.0}}) {
        for (double off = 100; off <= 200; off += 2) {
            const Pixel at{corner.x + east * off, corner.y + south * off};
            Map pair;
            pair.roads.push_back(straightRoad("Avenue", scale, {at.x - 4, at.y - 26}, {at.x - 4, at.y + 24}));
            pair.roads.push_back(straightRoad("Street", scale, {at.x - 20, at.y + 5}, {at.x + 30, at.y + 5}));
            const MapIndex index(pair);
            const LabelLayout layout(index, scale, measureByLetters);
            EXPECT_THAT(expectApartAndKnownToTheirTiles(layout, around), SizeIs(1))
                << off << " from the corner, " << east << " east, " << south << " south";
        }
    }
}

// The airport lies on or near a border of the squares that labels are laid out in at every zoom from its first.
TEST(Labels, NameALandmarkWhereverItLiesAndAlikeWhicheverTilesWereAskedFirst) {
    const Map town = Map::load(sampleTownFile());
    const MapIndex index(town);
    const auto shown = [](const LabelLayout::Labels& labels) {
        std::vector<std::tuple<std::string, double, double, double>> found;
        for (const Label* label : labels.labels) {
            found.emplace_back(label->text, label->centre.x, label->centre.y, label->angle);
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    for (int zoom = 12; zoom <= Scale::kHighestZoom; ++zoom) {
        const Scale scale{Projection::Ellipsoidal, zoom};
        const Pixel airport = scale.pixelOf(kAirport.point.as<LatLon>());
        const Pixel corner{std::floor(airport.x / 256) * 256, std::floor(airport.y / 256) * 256};
        const LabelLayout alone(index, scale, measureByLetters);
        const auto named = shown(alone.labelsNear(View{scale, corner}));
        EXPECT_THAT(named, Contains(FieldsAre(kAirport.name, _, _, _))) << "zoom " << zoom;
        const LabelLayout after(index, scale, measureByLetters);
        for (const double step : {-1024.0, 1024.0, -256.0, 256.0}) {
            after.labelsNear(View{scale, {corner.x + step, corner.y - step}});
            after.labelsNear(View{scale, {corner.x, corner.y + step}});
        }
        EXPECT_EQ(shown(after.labelsNear(View{scale, corner})), named) << "zoom " << zoom;
    }
}

// The tiles on either side of the antimeridian, and those at the top and bottom, would each show only a part of a
// label that reached past the world's edge.
TEST(Labels, NeverReachPastTheEdgeOfTheWorld) {
    Map world;
    for (const LatLon point : {LatLon{0, 179.999}, LatLon{0, -179.999}, LatLon{85.05, 0}, LatLon{-85.05, 0}}) {
        world.settlements.push_back({.name = "Edgemere", .size = Settlement::Size::City, .point = point});
    }
    world.settlements.push_back({.name = "Midvale", .size = Settlement::Size::City, .point = {20, 30}});
    const MapIndex index(world);
    for (const int zoom : {1, 5}) {
        const Scale scale{Projection::Ellipsoidal, zoom};
        const LabelLayout layout(index, scale, measureByLetters);
        const double edge = scale.worldPixels();
        const auto labels =
            layout.labelsOfRegions(View{scale, {0, 0}, static_cast<int>(edge), static_cast<int>(edge)}).labels;
        EXPECT_THAT(labels, Contains(Field(&Label::text, "Midvale"))) << "zoom " << zoom;
        for (const Label* label : labels) {
            const double reach = std::hypot(label->width, label->height) / 2;
            EXPECT_TRUE(label->centre.x >= reach && label->centre.x <= edge - reach && label->centre.y >= reach &&
                        label->centre.y <= edge - reach)
                << "zoom " << zoom << " at " << label->centre.x << ", " << label->centre.y;
        }
    }
}

// The middle of each one's box lies outside it: on the lake's island, in the hollow of the U, between the pieces.
TEST(Labels, NameALakeAroundAnIslandAParkShapedLikeAUAndAParkInPiecesWithinThem) {
    const DrawnMap drawn(R"(
a------------b    i--j      k--l    q------r      w--x
   e----f         |  |      |  |    |      |      |  |
   h----g         |  n------m  |    t------s      z--y
d------------c    p------------o

A----------------------------------------------------B)",
                         {{"AB"},
                          {"abcda / efghe", "type=multipolygon,natural=water,name=Mill Pond"},
                          {"ijnmklopi", "leisure=park,name=Elm Park"},
                          {"qrstq wxyzw", "type=multipolygon,leisure=park,name=Twin Meadows"}});
    const Map map = Map::load(drawn.file());
    const MapIndex index(map);
    // Short of the zoom at which the parks' names are shown as places too.
    const Scale scale{Projection::Ellipsoidal, 16};
    const LabelLayout layout(index, scale, measureByLetters);
    const Pixel northWest = scale.pixelOf(drawn['a']);
    const Pixel southEast = scale.pixelOf(drawn['B']);
    const View whole{scale, northWest, static_cast<int>(southEast.x - northWest.x),
                     static_cast<int>(southEast.y - northWest.y)};
    const std::vector<const Label*> labels = layout.labelsOfRegions(whole).labels;
    ASSERT_THAT(map.scenery.areas, SizeIs(3));
    for (const Scenery::Area& area : map.scenery.areas) {
        SCOPED_TRACE(area.name);
        const auto named =
            std::find_if(labels.begin(), labels.end(), [&](const Label* label) { return label->text == area.name; });
        EXPECT_NE(named, labels.end());
        EXPECT_TRUE(named == labels.end() || area.contains(scale.pointAt((*named)->centre)));
    }
}

TEST(BoxGrid, FindsWhatTouchesABoxAsAPassOverEveryBoxWould) {
    std::mt19937 random(7);
    const auto between = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    const auto boxAt = [](double south, double west, double height, double width) {
        return Box{south, west, south + height, west + width};
    };
    struct Case {
        const char* what;
        std::vector<Box> boxes;
    };
    std::vector<Case> cases = {{"nothing", {}},
                               {"only empty boxes", {Box(), Box{2, 2, 1, 3}}},
                               {"everything at one point", {boxAt(40, -100, 0, 0), boxAt(40, -100, 0, 0)}},
                               {"a row of houses along a parallel", {}},
                               {"a city of houses and streets, a sea, and some empty boxes", {}}};
    for (int house = 0; house < 50; ++house) {
        cases[3].boxes.push_back(boxAt(40, -100 + house * 0.001, 0, 0.0005));
    }
    for (int house = 0; house < 3000; ++house) {
        cases[4].boxes.push_back(boxAt(between(40, 40.5), between(-100, -99.4), 0.0005, 0.0006));
        if (house % 10 == 0) {
            const bool isAlong = house % 20 == 0;
            cases[4].boxes.push_back(
                boxAt(between(40, 40.5), between(-100, -99.4), isAlong ? 0.05 : 0, isAlong ? 0 : 0.05));
        }
        if (house % 500 == 0) {
            cases[4].boxes.push_back(house == 0 ? boxAt(39, -101, 3, 3) : Box());
        }
    }
    // Boxes that share an edge or a corner with some of them touch them, as do boxes reaching out of the grid.
    cases[4].boxes.push_back(boxAt(40.25, -99.7, 0.001, 0.001));
    std::vector<Box> questions = {boxAt(40.251, -99.699, 0.01, 0.01),
                                  boxAt(40.24, -99.71, 0.01, 0.01),
                                  boxAt(35, -105, 20, 20),
                                  boxAt(41, -98, 1, 1),
                                  boxAt(40, -100.0005, 0, 0.0005),
                                  Box{40.3, -99.6, 40.2, -99.5}};
    for (int question = 0; question < 200; ++question) {
        const double size = std::pow(10, between(-4, 0));
        questions.push_back(boxAt(between(39.9, 40.6), between(-100.1, -99.3), size, size * between(0.5, 2)));
    }
    for (const Case& test : cases) {
        const BoxGrid grid(test.boxes);
        for (const Box& question : questions) {
            std::vector<uint32_t> expected;
            for (uint32_t item = 0; item < test.boxes.size(); ++item) {
                const Box& box = test.boxes[item];
                if (box.south <= box.north && box.west <= box.east && box.touches(question)) {
                    expected.push_back(item);
                }
            }
            EXPECT_EQ(grid.touching(question, [&](uint32_t item) { return test.boxes[item]; }), expected)
                << test.what << ", asked of " << question.south << ' ' << question.west << ' ' << question.north << ' '
                << question.east;
        }
    }
}

// A view of a whole region asks only for the classes of road that it shows, and for no buildings: it is given those
// that a pass over the map would find, in the same order and with the same runs, and nothing else.
TEST(MapIndex, GivesAViewOnlyTheRoadsAndAreasThatItAsksFor) {
    std::mt19937 random(11);
    const auto between = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    Map map;
    for (int road = 0; road < 400; ++road) {
        Road& added = map.roads.emplace_back();
        added.roadClass = static_cast<RoadClass>(road % 8);
        added.isLink = road % 3 == 0;
        const LatLon start{between(40, 40.2), between(-100, -99.8)};
        // Long enough to be cut in several pieces, some of which leave the view and come back.
        for (int point = 0; point < 40; ++point) {
            added.points.push_back({start.lat + 0.002 * std::sin(point * 0.7), start.lon + 0.0005 * point});
        }
    }
    for (int area = 0; area < 300; ++area) {
        const double south = between(40, 40.2);
        const double west = between(-100, -99.8);
        const Box box{south, west, south + 0.001, west + 0.001};
        map.scenery.areas.push_back({area % 4 == 0 ? LandCover::Green : LandCover::Building,
                                     "",
                                     {{{box.south, box.west}, {box.north, box.west}, {box.north, box.east}}},
                                     box,
                                     box.centre()});
    }
    const MapIndex index(map);
    const Box view{40.05, -99.95, 40.12, -99.86};
    const MapIndex::RoadsWanted all = [](RoadClass, bool) { return true; };
    const std::vector<MapIndex::RoadRuns> everything = index.roadsIn(view, all);
    ASSERT_GT(everything.size(), 50U);
    const std::vector<std::pair<const char*, MapIndex::RoadsWanted>> wants = {
        {"none", [](RoadClass, bool) { return false; }},
        {"main roads", [](RoadClass roadClass, bool) { return roadClass <= RoadClass::Primary; }},
        {"links", [](RoadClass, bool isLink) { return isLink; }},
        {"streets that are no links",
         [](RoadClass roadClass, bool isLink) { return roadClass >= RoadClass::Tertiary && !isLink; }}};
    // Each road with where its runs begin along it and how many points they hold.
    const auto described = [](const std::vector<MapIndex::RoadRuns>& roads, const MapIndex::RoadsWanted& wanted) {
        std::vector<std::pair<const Road*, std::vector<size_t>>> described;
        for (const MapIndex::RoadRuns& shown : roads) {
            if (wanted(shown.road->roadClass, shown.road->isLink)) {
                std::vector<size_t>& runs = described.emplace_back(shown.road, std::vector<size_t>()).second;
                for (const LineView run : shown.runs) {
                    runs.push_back(run.data() - shown.road->points.data());
                    runs.push_back(run.size());
                }
            }
        }
        return described;
    };
    for (const auto& [what, wanted] : wants) {
        EXPECT_EQ(described(index.roadsIn(view, wanted), all), described(everything, wanted)) << what;
    }
    std::vector<uint32_t> areas;
    std::vector<uint32_t> naturalAreas;
    for (uint32_t area = 0; area < map.scenery.areas.size(); ++area) {
        if (map.scenery.areas[area].box.touches(view)) {
            areas.push_back(area);
            if (map.scenery.areas[area].cover != LandCover::Building) {
                naturalAreas.push_back(area);
            }
        }
    }
    ASSERT_GT(naturalAreas.size(), 3U);
    EXPECT_EQ(index.areasIn(view), areas);
    EXPECT_EQ(index.areasIn(view, false), naturalAreas);
}

// Roads of every class, links or not, each named, numbered and one way, so that each may carry every kind of label.
// Whatever the painter and the labels ask the index for, they must draw and label what they would if given every road.
TEST(MapIndex, GivesThePainterAndTheLabelsEveryRoadThatTheyDrawOrLabel) {
    Map map;
    constexpr int kKinds = 2 * (static_cast<int>(RoadClass::Path) + 1);
    for (int kind = 0; kind < kKinds; ++kind) {
        Road& road = map.roads.emplace_back();
        road.roadClass = static_cast<RoadClass>(kind / 2);
        road.isLink = kind % 2 == 1;
        road.isOneWay = true;
        road.name = "Road " + std::to_string(kind);
        road.routes = {{road.roadClass == RoadClass::Motorway ? "I-" + std::to_string(70 + kind)
                                                              : "US-" + std::to_string(30 + kind),
                        ""}};
        for (int point = 0; point <= 40; ++point) {
            road.points.push_back({40 + 0.0002 * kind + 0.00003 * std::sin(point * 0.4), -100 + 0.0005 * point});
        }
    }
    const LatLon middle{40.0016, -99.99};
    const MapIndex asAsked(map);
    const MapIndex everyClass(map, MapIndex::Choice::EveryClassForTests);
    Traffic freeFlow;
    freeFlow.flowsFreelyElsewhere = true;
    const TileRenderer painter(map, freeFlow);
    const TileRenderer painterOfEveryClass(map, freeFlow, MapIndex::Choice::EveryClassForTests);
    const auto describedLabels = [](const LabelLayout& layout, const View& view) {
        std::vector<std::tuple<LabelKind, std::string, double, double, double>> labels;
        for (const Label* label : layout.labelsNear(view).labels) {
            labels.emplace_back(label->kind, label->text, label->centre.x, label->centre.y, label->angle);
        }
        return labels;
    };
    std::set<LabelKind> kinds;
    for (int zoom = 5; zoom <= Scale::kHighestZoom; ++zoom) {
        const Scale scale{Projection::Spherical, zoom};
        const Pixel centre = scale.pixelOf(middle);
        const View whole{scale, {centre.x - 4000, centre.y - 1000}, 8000, 2000};
        const auto labels = describedLabels(LabelLayout(asAsked, scale, measureByLetters), whole);
        EXPECT_EQ(labels, describedLabels(LabelLayout(everyClass, scale, measureByLetters), whole)) << zoom;
        for (const auto& label : labels) {
            kinds.insert(std::get<LabelKind>(label));
        }
        const View tile{scale, {std::floor(centre.x) - 256, std::floor(centre.y) - 256}, 512, 512};
        for (const TileStyle style : {TileStyle::Road, TileStyle::Traffic}) {
            EXPECT_TRUE(painter.png(tile, style) == painterOfEveryClass.png(tile, style))
                << "zoom " << zoom << ", style " << static_cast<int>(style);
        }
    }
    EXPECT_EQ(kinds, (std::set{LabelKind::MainRoad, LabelKind::Street, LabelKind::Shield, LabelKind::Interstate,
                               LabelKind::OneWayArrow}));
}

TEST(Scenery, TheSeaLiesToTheRightOfTheCoastline) {
    const DrawnMap map(R"(
          a---------------b
        p--q-----r   L    |
                 s-------t--u
              S           |
          c---------------d )",
                       {{"abdc"}, {"pqr", "natural=coastline"}, {"rstu", "natural=coastline"}});
    const Scenery::Area sea = Map::load(map.file()).scenery.areas.at(0);
    EXPECT_TRUE(sea.contains(map['S']));
    EXPECT_FALSE(sea.contains(map['L']));
}

TEST(Levels, ATunnelOrABridgeWithNoLayerGivenGoesUnderOrOverTheStreetThatItCrosses) {
    struct Case {
        const char* crossing;
        const char* kind;
        /// Whose surface shows where the two cross.
        bool isCrossingOnTop;
    };
    for (const Case& row : {Case{"highway=motorway,tunnel=yes", "a tunnel", false},
                            Case{"highway=residential,bridge=yes", "a bridge", true},
                            Case{"highway=motorway,tunnel=yes,layer=0", "a tunnel said to be at street level", true}}) {
        const DrawnMap map(R"(
                 a
          c-----------d
                 b )",
                           {{"ab", row.crossing}, {"cd", "highway=primary"}}, {0.01, 0.01});
        const LocalServices server(map.file());
        const auto colourAt = [&](LatLon point) { return bingPixelOf(server, "road", point); };
        const QRgb street = colourAt(interpolate(map['c'], map['d'], 0.25));
        const QRgb crossing = colourAt({map['c'].lat, map['a'].lon});
        EXPECT_EQ(crossing != street, row.isCrossingOnTop) << row.kind;
    }
}

} // namespace

namespace {

TEST(WorldSpanningMaps, PaintATileOfARoadFromPoleToPoleAtOnce) {
    const WorldMap world({{{{-89.9, 10}, {89.9, 10}}}, {{{-89.9, 10.00005}, {89.9, 10.00005}}, "path"}});
    const LocalServices server(world.file());
    for (const int zoom : {17, 19}) {
        const Pixel road = Scale{Projection::Spherical, zoom}.pixelOf({0.001, 10});
        const QImage tile = sphericalTileAt(server, "road", zoom, {0.001, 10});
        ASSERT_EQ(tile.size(), QSize(256, 256)) << zoom;
        const QPoint onRoad(static_cast<int>(road.x) % 256, static_cast<int>(road.y) % 256);
        EXPECT_NE(tile.pixel(onRoad), tile.pixel((onRoad.x() + 128) % 256, onRoad.y())) << zoom;
    }
}

TEST(WorldSpanningMaps, PaintTheRoadsAndTheSeaAcrossTheDateLineTheShortWay) {
    // A street from 179.996° east to 179.996° west, and a causeway and a coast with the sea to their south.
    const WorldMap world(
        {{{{-17.0, 179.996}, {-17.0, -179.996}}},
         {{{-17.005, 179.99}, {-17.005, 179.995}, {-17.005, -179.995}, {-17.005, -179.99}}, "coastline", "natural"},
         {{{-17.02, 179.99}, {-17.02, -179.99}}}});
    const LocalServices server(world.file());
    const auto colourAt = [&](double lat, double lon) { return bingPixelOf(server, "road", {lat, lon}); };
    const QRgb land = colourAt(-17.002, 179.995);
    const QRgb sea = colourAt(-17.01, 179.995);
    EXPECT_NE(land, sea);
    EXPECT_EQ(colourAt(-17.002, -179.995), land);
    EXPECT_EQ(colourAt(-17.01, -179.995), sea);
    EXPECT_NE(colourAt(-17.0, 179.9965), land) << "beside the western end of the street";
    EXPECT_EQ(colourAt(-17.0, 179.9955), land) << "past the western end of the street";
    EXPECT_EQ(colourAt(-17.0, 179.99), land) << "far to the west, where no label of the street belongs";
}

TEST(WorldSpanningMaps, StandTheUserOnTheRoadNearestTheMiddle) {
    struct Case {
        const char* what;
        std::vector<WorldMap::Way> ways;
        LatLon centre;
    };
    const std::vector<Case> cases = {
        {"roads round a forest, and a path through it",
         {{{{47.10, 9.50}, {47.10, 9.60}, {47.20, 9.60}}},
          {{{47.19, 9.51}, {47.20, 9.50}}},
          {{{47.15, 9.549}, {47.15, 9.551}}, "footway"}},
         {47.19, 9.51}},
        {"roads on both sides of the date line",
         {{{{-17.0, 179.90}, {-17.0, -179.92}}}, {{{-17.1, 179.97}, {-17.2, 179.98}}}},
         {-17.1, 179.97}},
        {"a road from pole to pole", {{{{-89.9, 10}, {89.9, 10}}}, {{{45, 10.2}, {45.1, 10.2}}}}, {45, 10.2}},
    };
    for (const Case& test : cases) {
        const WorldMap world(test.ways);
        const LatLon centre = roadCentreOf(world.load());
        EXPECT_NEAR(centre.lat, test.centre.lat, 1e-6) << test.what;
        EXPECT_NEAR(centre.lon, test.centre.lon, 1e-6) << test.what;
    }
}

/// How far a pixel's channels may stand off the land's and still show it: the faintest smoothing at a road's edge.
constexpr int kLandLevels = 6;

/// The share of a tile's pixels that show the bare ground of the guidance style, which draws no names.
double groundShare(const LocalServices& server, int zoom, LatLon centre) {
    const QImage tile = sphericalTileAt(server, "unlabelled", zoom, centre);
    const QRgb land = Palette::guidance().land;
    const auto near = [](int a, int b) { return std::abs(a - b) <= kLandLevels; };
    int ground = 0;
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            const QRgb pixel = tile.pixel(x, y);
            ground +=
                near(qRed(pixel), qRed(land)) && near(qGreen(pixel), qGreen(land)) && near(qBlue(pixel), qBlue(land));
        }
    }
    return static_cast<double>(ground) / (tile.width() * tile.height());
}

TEST(RoadWidths, LeaveTheTownBetweenMainRoadsInSightAsTheMapZoomsOut) {
    struct Case {
        const char* kind;
        double metresApart;
    };
    // An overview shows more of the town than of its main roads: primaries that narrow only a little more slowly than
    // the ground under them cover three quarters of it at zoom 11.
    constexpr double kLeastBareGround = 0.6;
    // Main roads as close together as they run through the middle of a dense town.
    for (const Case& grid : {Case{"primary", 300}, Case{"tertiary", 200}}) {
        std::vector<WorldMap::Way> ways;
        const double degreesApart = grid.metresApart / kMetresPerDegree;
        for (double lon = -0.15; lon < 0.15; lon += degreesApart) {
            ways.push_back({{{-0.15, lon}, {0.15, lon}}, grid.kind});
        }
        const WorldMap world(ways);
        const LocalServices server(world.file());
        for (int zoom = 11; zoom <= 15; ++zoom) {
            EXPECT_GE(groundShare(server, zoom, {0.01, 0.01}), kLeastBareGround) << grid.kind << " at zoom " << zoom;
        }
    }
}

TEST(RoadWidths, KeepAnEdgeOnTheWhiteStreetsOfAnOverview) {
    struct Case {
        const char* kind;
        RoadClass roadClass;
        int zoom;
    };
    // A white street on the pale land reads by its edge alone, which should show as more than half a pixel of it in
    // full. The street slants a little, so that the columns see it at every offset within a pixel.
    constexpr double kLeastEdgePixels = 0.55;
    const auto lightness = [](QRgb pixel) { return (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0; };
    const double land = lightness(Palette::daylight().land);
    for (const Case& street :
         {Case{"residential", RoadClass::Residential, 14}, Case{"service", RoadClass::Service, 15}}) {
        const WorldMap world({{{{0.001, -0.15}, {0.003, 0.15}}, street.kind}});
        const LocalServices server(world.file());
        const QImage tile = sphericalTileAt(server, "road", street.zoom, {0.002, 0.005});
        const double edge = land - lightness(Palette::daylight().of(street.roadClass).casing);
        double shown = 0;
        for (int x = 0; x < tile.width(); ++x) {
            for (int y = 0; y < tile.height(); ++y) {
                shown += std::max(0.0, land - lightness(tile.pixel(x, y))) / edge;
            }
        }
        EXPECT_GE(shown / tile.width(), kLeastEdgePixels) << street.kind << " at zoom " << street.zoom;
    }
}

} // namespace
