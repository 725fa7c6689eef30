#pragma once

#include "server/base/Geo.h"

#include <cstdint>
#include <filesystem>
#include <random>

namespace Bench {

/// A made-up city of straight streets, a junction every 100 metres, with a primary road every 16th line.
/// As a city it also has the shape points of curved streets, building outlines with addresses, and cafes.
class GridCity {
public:
    static constexpr double kBlockMetres = 100;

    GridCity(uint64_t junctions, bool isCity);

    /// Writes the extract once; later calls find it where it was written. Throws std::runtime_error on failure.
    std::filesystem::path write(const std::filesystem::path& folder) const;

    uint32_t rows() const { return m_rows; }
    uint32_t columns() const { return m_columns; }
    Services::LatLon junction(uint32_t row, uint32_t column) const;
    Services::LatLon randomJunction(std::mt19937& random) const;
    /// Two junctions about a kilometre apart.
    std::pair<Services::LatLon, Services::LatLon> randomKilometre(std::mt19937& random) const;

private:
    uint32_t m_rows;
    uint32_t m_columns;
    bool m_isCity;
};

} // namespace Bench
