#include "KTMap/flat/TileGridView.h"

#include "KTUI/Canvas.h"

namespace KTNav {

namespace {

/// Slanting edges that only touch leave a pixel uncovered here and there.
constexpr float kTurnedTileOverlap = 0.25F;

} // namespace

void TileGridView::setSide(int cells) {
    if (cells != m_side) {
        m_side = cells;
        m_cells.assign(static_cast<size_t>(cells) * cells, {});
        setNeedsDisplay();
    }
}

void TileGridView::setTile(int x, int y, const KTUI::Image& image) {
    if (x < 0 || y < 0 || x / kCellSize >= m_side || y / kCellSize >= m_side) {
        return;
    }
    m_cells[y / kCellSize * m_side + x / kCellSize] = image;
    setNeedsDisplay();
}

void TileGridView::setDefaultImage(const KTUI::Image& image) {
    m_defaultImage = image;
    setNeedsDisplay();
}

void TileGridView::setPlacement(const KTUI::Transform& placement) {
    m_placement = placement;
    setNeedsDisplay();
}

bool TileGridView::drawsCell(const KTUI::Rect& cell, const KTUI::Rect& bounds) const {
    return m_placement.apply(cell).intersects(bounds);
}

void TileGridView::draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) {
    const float overlap = m_placement.b != 0 ? kTurnedTileOverlap : 0;
    std::vector<KTUI::Rect> cells;
    std::vector<KTUI::Image> images;
    for (int row = 0; row < m_side; ++row) {
        for (int column = 0; column < m_side; ++column) {
            const KTUI::Rect cell = cellAt(column * kCellSize, row * kCellSize);
            if (drawsCell(cell, bounds)) {
                const KTUI::Image& tile = m_cells[row * m_side + column];
                cells.push_back(cell.inset(-overlap, -overlap));
                images.push_back(tile ? tile : m_defaultImage);
            }
        }
    }
    // The tiles let go of their pixels while the map rested.
    KTUI::Image::makePixels(images);
    canvas.save();
    canvas.concat(m_placement);
    for (size_t index = 0; index < cells.size(); ++index) {
        canvas.drawImage(images[index], cells[index]);
    }
    canvas.restore();
}

} // namespace KTNav
