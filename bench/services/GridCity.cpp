#include "bench/services/GridCity.h"

#include "server/base/Text.h"

#include <osmium/builder/attr.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/writer.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace Bench {
namespace {

using namespace osmium::builder::attr;
using Services::LatLon;
using Id = osmium::object_id_type;

constexpr LatLon kSouthWest{40, -100};
constexpr double kMetresPerDegree = 111195;
constexpr uint32_t kPrimaryEvery = 16;
constexpr uint32_t kBlocksPerWay = 16;
constexpr size_t kFlushBytes = 8 << 20;
/// How far a city street's shape points stray from the straight line.
constexpr double kWiggleMetres = 4;
constexpr int kShapePoints = 2;
/// Of a block, the share on each side that is street and pavement rather than building.
constexpr double kYard = 0.2;
constexpr int kCorners = 4;
constexpr uint32_t kAddressedEvery = 4;
constexpr uint32_t kPlaceEvery = 64;
constexpr int kHousesPerBlock = 100;
/// A kilometre is about ten blocks; seven along each axis make one diagonally.
constexpr uint32_t kKilometreBlocks = 7;

struct PlaceSort {
    const char* key;
    const char* value;
    const char* name;
};
constexpr std::array kPlaces = {PlaceSort{"amenity", "cafe", "Corner Coffee"},
                                PlaceSort{"amenity", "restaurant", "Pizza Place"},
                                PlaceSort{"amenity", "fuel", "Gas Stop"}};

/// Writes buffers of objects as they fill.
class Output {
public:
    explicit Output(const std::filesystem::path& file)
        : m_writer(osmium::io::File(file.string(), "pbf"), osmium::io::Header(), osmium::io::overwrite::allow) {}

    osmium::memory::Buffer& buffer() {
        if (m_buffer.committed() > kFlushBytes) {
            m_writer(std::move(m_buffer));
            m_buffer = osmium::memory::Buffer(kFlushBytes * 2, osmium::memory::Buffer::auto_grow::yes);
        }
        return m_buffer;
    }

    void close() {
        m_writer(std::move(m_buffer));
        m_writer.close();
    }

private:
    osmium::io::Writer m_writer;
    osmium::memory::Buffer m_buffer{kFlushBytes * 2, osmium::memory::Buffer::auto_grow::yes};
};

/// The ids of every node, in the order in which they are written.
class Numbering {
public:
    Numbering(uint32_t rows, uint32_t columns)
        : rows(rows), columns(columns), across(1 + Id(rows) * columns),
          along(across + Id(kShapePoints) * rows * (columns - 1)),
          corners(along + Id(kShapePoints) * (rows - 1) * columns),
          places(corners + Id(kCorners) * (rows - 1) * (columns - 1)) {}

    Id junction(uint32_t row, uint32_t column) const { return 1 + Id(row) * columns + column; }
    /// On the street from the junction to the east.
    Id acrossShape(uint32_t row, uint32_t column, int point) const {
        return across + kShapePoints * (Id(row) * (columns - 1) + column) + point;
    }
    /// On the street from the junction to the north.
    Id alongShape(uint32_t row, uint32_t column, int point) const {
        return along + kShapePoints * (Id(row) * columns + column) + point;
    }
    /// Of the building in the block to the north-east of the junction.
    Id corner(uint32_t row, uint32_t column, int point) const {
        return corners + kCorners * (Id(row) * (columns - 1) + column) + point;
    }

    uint32_t rows;
    uint32_t columns;
    Id across;
    Id along;
    Id corners;
    Id places;
};

class Writer {
public:
    Writer(const GridCity& grid, bool isCity, const std::filesystem::path& file)
        : m_grid(grid), m_isCity(isCity), m_ids(grid.rows(), grid.columns()), m_output(file) {}

    void write() {
        writeJunctions();
        if (m_isCity) {
            writeShapePoints();
            writeCorners();
            writePlaces();
        }
        writeStreets();
        if (m_isCity) {
            writeBuildings();
        }
        m_output.close();
    }

private:
    /// Metres north and east of a junction.
    LatLon offset(uint32_t row, uint32_t column, double north, double east) const {
        const LatLon base = m_grid.junction(row, column);
        return {base.lat + north / kMetresPerDegree,
                base.lon + east / (kMetresPerDegree * std::cos(Services::radians(kSouthWest.lat)))};
    }

    void node(Id id, LatLon point) {
        osmium::builder::add_node(m_output.buffer(), _id(id), _version(1), _location(point.lon, point.lat));
    }

    void writeJunctions() {
        for (uint32_t row = 0; row < m_grid.rows(); ++row) {
            for (uint32_t column = 0; column < m_grid.columns(); ++column) {
                node(m_ids.junction(row, column), m_grid.junction(row, column));
            }
        }
    }

    static double shareOf(int point) { return double(point + 1) / (kShapePoints + 1); }
    static double wiggleOf(int point) { return point % 2 == 0 ? kWiggleMetres : -kWiggleMetres; }

    void writeShapePoints() {
        const double block = GridCity::kBlockMetres;
        for (uint32_t row = 0; row < m_grid.rows(); ++row) {
            for (uint32_t column = 0; column + 1 < m_grid.columns(); ++column) {
                for (int point = 0; point < kShapePoints; ++point) {
                    node(m_ids.acrossShape(row, column, point),
                         offset(row, column, wiggleOf(point), block * shareOf(point)));
                }
            }
        }
        for (uint32_t row = 0; row + 1 < m_grid.rows(); ++row) {
            for (uint32_t column = 0; column < m_grid.columns(); ++column) {
                for (int point = 0; point < kShapePoints; ++point) {
                    node(m_ids.alongShape(row, column, point),
                         offset(row, column, block * shareOf(point), wiggleOf(point)));
                }
            }
        }
    }

    void writeCorners() {
        const double near = GridCity::kBlockMetres * kYard;
        const double far = GridCity::kBlockMetres * (1 - kYard);
        const std::array<std::pair<double, double>, kCorners> corners = {
            {{near, near}, {near, far}, {far, far}, {far, near}}};
        for (uint32_t row = 0; row + 1 < m_grid.rows(); ++row) {
            for (uint32_t column = 0; column + 1 < m_grid.columns(); ++column) {
                for (int point = 0; point < kCorners; ++point) {
                    node(m_ids.corner(row, column, point),
                         offset(row, column, corners[point].first, corners[point].second));
                }
            }
        }
    }

    template <typename Visit>
    void forEachPlace(Visit visit) const {
        Id id = m_ids.places;
        for (uint32_t row = 0; row + 1 < m_grid.rows(); ++row) {
            for (uint32_t column = 0; column + 1 < m_grid.columns(); ++column) {
                const uint64_t block = uint64_t(row) * m_grid.columns() + column;
                if (block % kPlaceEvery == 0) {
                    visit(id++, row, column, kPlaces[(block / kPlaceEvery) % kPlaces.size()]);
                }
            }
        }
    }

    void writePlaces() {
        forEachPlace([this](Id id, uint32_t row, uint32_t column, const PlaceSort& sort) {
            const LatLon point = offset(row, column, GridCity::kBlockMetres / 2, GridCity::kBlockMetres / 2);
            osmium::builder::add_node(m_output.buffer(), _id(id), _version(1), _location(point.lon, point.lat),
                                      _tag(sort.key, sort.value), _tag("name", sort.name));
        });
    }

    void street(const std::vector<Id>& nodes, bool isPrimary, const std::string& name) {
        osmium::builder::add_way(m_output.buffer(), _id(++m_lastWay), _version(1), _nodes(nodes),
                                 _tag("highway", isPrimary ? "primary" : "residential"), _tag("name", name));
    }

    /// One way a stretch of kBlocksPerWay blocks along each of `lines` lines of `length` junctions. `at(line, step)`
    /// gives the junction, `shape(line, step, point)` a shape point between step and step + 1.
    template <typename Junction, typename Shape>
    void writeLines(uint32_t lines, uint32_t length, Junction at, Shape shape, const char* kind) {
        std::vector<Id> nodes;
        for (uint32_t line = 0; line < lines; ++line) {
            for (uint32_t first = 0; first + 1 < length; first += kBlocksPerWay) {
                const uint32_t last = std::min(first + kBlocksPerWay, length - 1);
                nodes.assign({at(line, first)});
                for (uint32_t step = first; step < last; ++step) {
                    for (int point = 0; m_isCity && point < kShapePoints; ++point) {
                        nodes.push_back(shape(line, step, point));
                    }
                    nodes.push_back(at(line, step + 1));
                }
                street(nodes, line % kPrimaryEvery == 0, Services::format("%s %u", kind, line + 1));
            }
        }
    }

    void writeStreets() {
        writeLines(
            m_grid.rows(), m_grid.columns(),
            [this](uint32_t row, uint32_t column) { return m_ids.junction(row, column); },
            [this](uint32_t row, uint32_t column, int point) { return m_ids.acrossShape(row, column, point); },
            "Street");
        writeLines(
            m_grid.columns(), m_grid.rows(),
            [this](uint32_t column, uint32_t row) { return m_ids.junction(row, column); },
            [this](uint32_t column, uint32_t row, int point) { return m_ids.alongShape(row, column, point); },
            "Avenue");
    }

    void writeBuildings() {
        for (uint32_t row = 0; row + 1 < m_grid.rows(); ++row) {
            for (uint32_t column = 0; column + 1 < m_grid.columns(); ++column) {
                const std::vector<Id> outline = {m_ids.corner(row, column, 0), m_ids.corner(row, column, 1),
                                                 m_ids.corner(row, column, 2), m_ids.corner(row, column, 3),
                                                 m_ids.corner(row, column, 0)};
                if ((uint64_t(row) * m_grid.columns() + column) % kAddressedEvery == 0) {
                    const std::string number = std::to_string((column + 1) * kHousesPerBlock);
                    const std::string street = Services::format("Street %u", row + 1);
                    osmium::builder::add_way(m_output.buffer(), _id(++m_lastWay), _version(1), _nodes(outline),
                                             _tag("building", "yes"), _tag("addr:housenumber", number),
                                             _tag("addr:street", street));
                } else {
                    osmium::builder::add_way(m_output.buffer(), _id(++m_lastWay), _version(1), _nodes(outline),
                                             _tag("building", "yes"));
                }
            }
        }
    }

    const GridCity& m_grid;
    bool m_isCity;
    Numbering m_ids;
    Output m_output;
    Id m_lastWay = 0;
};

} // namespace

GridCity::GridCity(uint64_t junctions, bool isCity) : m_isCity(isCity) {
    m_rows = std::max<uint32_t>(2, static_cast<uint32_t>(std::ceil(std::sqrt(double(junctions)))));
    m_columns = std::max<uint32_t>(2, static_cast<uint32_t>((junctions + m_rows - 1) / m_rows));
}

std::filesystem::path GridCity::write(const std::filesystem::path& folder) const {
    const std::filesystem::path file =
        folder / Services::format("grid-%ux%u%s.osm.pbf", m_rows, m_columns, m_isCity ? "-city" : "");
    if (std::filesystem::exists(file)) {
        return file;
    }
    std::filesystem::create_directories(folder);
    std::filesystem::path aside = file;
    aside += ".part";
    try {
        Writer(*this, m_isCity, aside).write();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot write " + file.string() + ": " + error.what());
    }
    std::filesystem::rename(aside, file);
    return file;
}

LatLon GridCity::junction(uint32_t row, uint32_t column) const {
    const double degrees = kBlockMetres / kMetresPerDegree;
    return {kSouthWest.lat + row * degrees,
            kSouthWest.lon + column * degrees / std::cos(Services::radians(kSouthWest.lat))};
}

LatLon GridCity::randomJunction(std::mt19937& random) const {
    return junction(random() % m_rows, random() % m_columns);
}

std::pair<LatLon, LatLon> GridCity::randomKilometre(std::mt19937& random) const {
    const uint32_t row = random() % (m_rows - kKilometreBlocks);
    const uint32_t column = random() % (m_columns - kKilometreBlocks);
    return {junction(row, column), junction(row + kKilometreBlocks, column + kKilometreBlocks)};
}

} // namespace Bench
