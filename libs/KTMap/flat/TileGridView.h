#pragma once

#include "KTUI/Image.h"
#include "KTUI/View.h"

#include <vector>

namespace KTNav {

/// Shows the square grid of a flat map's tiles, moved, scaled and turned as one.
class TileGridView : public KTUI::View {
public:
    static constexpr int kCellSize = 256;

    using KTUI::View::View;

    /// Another number of cells a side empties them all.
    void setSide(int cells);
    /// Fills the cell with that corner on the canvas, if there is one. No image shows the default one.
    void setTile(int x, int y, const KTUI::Image& image);
    void setDefaultImage(const KTUI::Image& image);
    /// Frees the default image's pixels until it is next drawn.
    void letGoOfDefaultImage() const { m_defaultImage.letGoOfPixels(); }
    /// From pixels of the canvas to points of this view.
    const KTUI::Transform& placement() const { return m_placement; }
    void setPlacement(const KTUI::Transform& placement);
    /// Whether the cell with that corner on the canvas is drawn, placed as it is now.
    bool drawsCell(int x, int y) const { return drawsCell(cellAt(x, y), bounds()); }

    void draw(KTUI::Canvas& canvas, const KTUI::Rect& bounds) override;

private:
    static KTUI::Rect cellAt(int x, int y) { return KTUI::Rect(x, y, kCellSize, kCellSize); }
    bool drawsCell(const KTUI::Rect& cell, const KTUI::Rect& bounds) const;

    /// Row by row.
    std::vector<KTUI::Image> m_cells;
    int m_side = 0;
    KTUI::Image m_defaultImage;
    KTUI::Transform m_placement;
};

} // namespace KTNav
