#include "server/tiles/BoxGrid.h"

#include <cmath>
#include <numeric>

namespace Services {
namespace {

/// About as many as a view of a district asks for at once, so that few cells are empty and none is long.
constexpr double kItemsPerCell = 4;
/// Beyond this many cells a thing is tried at every question instead: a sea or a park would fill a list in each.
constexpr size_t kMostCellsOfAnItem = 64;
constexpr double kMostCellsAcross = 1 << 15;

bool isEmpty(const Box& box) {
    return !(box.south <= box.north && box.west <= box.east);
}

} // namespace

BoxGrid::BoxGrid(const std::vector<Box>& boxes) {
    Box bounds;
    size_t count = 0;
    for (const Box& box : boxes) {
        if (!isEmpty(box)) {
            bounds.extend({box.south, box.west});
            bounds.extend({box.north, box.east});
            ++count;
        }
    }
    if (count == 0) {
        return;
    }
    // Cells about as wide on the ground as they are high.
    const double cells = std::max(1.0, static_cast<double>(count) / kItemsPerCell);
    const double groundWidth = (bounds.east - bounds.west) * std::cos(radians(bounds.centre().lat));
    const double height = bounds.north - bounds.south;
    const double cellSide =
        groundWidth > 0 && height > 0 ? std::sqrt(groundWidth * height / cells) : std::max(groundWidth, height) / cells;
    const auto across = [&](double extent) {
        return cellSide > 0 ? static_cast<uint32_t>(std::clamp(std::ceil(extent / cellSide), 1.0, kMostCellsAcross))
                            : 1U;
    };
    m_rows = across(height);
    m_columns = across(groundWidth);
    m_south = bounds.south;
    m_west = bounds.west;
    m_cellLat = height > 0 ? height / m_rows : 1;
    m_cellLon = bounds.east > bounds.west ? (bounds.east - bounds.west) / m_columns : 1;

    m_firstOfCell.assign(size_t{m_rows} * m_columns + 1, 0);
    const auto eachCell = [&](const Cells& cells, const auto& visit) {
        for (uint32_t row = cells.firstRow; row <= cells.lastRow; ++row) {
            for (uint32_t column = cells.firstColumn; column <= cells.lastColumn; ++column) {
                visit(size_t{row} * m_columns + column);
            }
        }
    };
    const auto isNarrow = [&](const Box& box) { return !isEmpty(box) && cellsOf(box).count() <= kMostCellsOfAnItem; };
    for (const Box& box : boxes) {
        if (isNarrow(box)) {
            eachCell(cellsOf(box), [&](size_t cell) { ++m_firstOfCell[cell + 1]; });
        }
    }
    std::partial_sum(m_firstOfCell.begin(), m_firstOfCell.end(), m_firstOfCell.begin());
    m_items.resize(m_firstOfCell.back());
    std::vector<uint32_t> filled(m_firstOfCell.begin(), m_firstOfCell.end() - 1);
    for (uint32_t item = 0; item < boxes.size(); ++item) {
        if (isNarrow(boxes[item])) {
            eachCell(cellsOf(boxes[item]), [&](size_t cell) { m_items[filled[cell]++] = item; });
        } else if (!isEmpty(boxes[item])) {
            m_wide.push_back(item);
        }
    }
}

uint32_t BoxGrid::rowOf(double lat) const {
    const double row = std::floor((lat - m_south) / m_cellLat);
    return row > 0 ? static_cast<uint32_t>(std::min(row, static_cast<double>(m_rows - 1))) : 0;
}

uint32_t BoxGrid::columnOf(double lon) const {
    const double column = std::floor((lon - m_west) / m_cellLon);
    return column > 0 ? static_cast<uint32_t>(std::min(column, static_cast<double>(m_columns - 1))) : 0;
}

} // namespace Services
