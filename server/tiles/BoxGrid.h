#pragma once

#include "server/base/Geo.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Services {

/// Finds the many small things of a map, such as buildings and pieces of roads, by where they lie, in a few bytes
/// each: a grid of cells over them, each listing what reaches into it. It keeps no boxes; whoever asks gives the way
/// to a thing's box again. Things that reach over many cells are listed apart and tried at every question.
/// Any thread may use it once it is made.
class BoxGrid {
public:
    /// Empty boxes are never found.
    explicit BoxGrid(const std::vector<Box>& boxes = {});

    /// Positions in the list it was made from whose boxes touch the box, in ascending order. `boxOf` gives the box
    /// of a position as it was when the grid was made.
    template <typename BoxOf>
    std::vector<uint32_t> touching(const Box& box, BoxOf boxOf) const {
        std::vector<uint32_t> found;
        for (const uint32_t item : m_wide) {
            if (boxOf(item).touches(box)) {
                found.push_back(item);
            }
        }
        if (!m_firstOfCell.empty()) {
            const Cells cells = cellsOf(box);
            for (uint32_t row = cells.firstRow; row <= cells.lastRow; ++row) {
                for (uint32_t column = cells.firstColumn; column <= cells.lastColumn; ++column) {
                    const size_t cell = size_t{row} * m_columns + column;
                    for (uint32_t at = m_firstOfCell[cell]; at < m_firstOfCell[cell + 1]; ++at) {
                        const Box itemBox = boxOf(m_items[at]);
                        // Of the cells that both reach into, only the first one answers for it.
                        const Cells itemCells = cellsOf(itemBox);
                        if (std::max(itemCells.firstRow, cells.firstRow) == row &&
                            std::max(itemCells.firstColumn, cells.firstColumn) == column && itemBox.touches(box)) {
                            found.push_back(m_items[at]);
                        }
                    }
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    struct Cells {
        uint32_t firstRow;
        uint32_t lastRow;
        uint32_t firstColumn;
        uint32_t lastColumn;

        size_t count() const { return size_t{lastRow - firstRow + 1} * (lastColumn - firstColumn + 1); }
    };

    uint32_t rowOf(double lat) const;
    uint32_t columnOf(double lon) const;
    /// Those that a box reaches into, or that hold what a box reaches over outside the grid.
    Cells cellsOf(const Box& box) const {
        return {rowOf(std::min(box.south, box.north)), rowOf(std::max(box.south, box.north)),
                columnOf(std::min(box.west, box.east)), columnOf(std::max(box.west, box.east))};
    }

    double m_south = 0;
    double m_west = 0;
    double m_cellLat = 1;
    double m_cellLon = 1;
    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    /// For each cell, row by row, where its things begin in m_items, and one beyond the last.
    std::vector<uint32_t> m_firstOfCell;
    std::vector<uint32_t> m_items;
    std::vector<uint32_t> m_wide;
};

} // namespace Services
