#pragma once

#include "KTCore/math/Vector.h"

#include <bitset>
#include <optional>

namespace KTNav {

/// Walks straight lines over a tile grid, and names for each step the tiles that it brings into the walker's
/// neighbourhood of three by three.
class TileWalk {
public:
    /// Stands on the tile, with no line to walk.
    void moveTo(const KTCore::Vector2i& tile);
    /// Has the whole neighbourhood named again.
    void coverNeighbourhood() { m_pendingCells.set(); }

    /// The next tile of the neighbourhood that has not been named; nothing when it is time for a step.
    std::optional<KTCore::Vector2i> takeTile();

    const KTCore::Vector2i& current() const { return m_current; }
    bool isAtTarget() const { return m_current == m_target; }
    void headFor(const KTCore::Vector2i& target);
    /// One tile towards the target, which must not have been reached.
    void step();

private:
    static constexpr int kSide = 3;

    static KTCore::Vector2i offsetOf(int cell);

    KTCore::Vector2i m_current;
    KTCore::Vector2i m_target;
    /// Twice the line's extent, its direction and the error term of Bresenham's algorithm.
    KTCore::Vector2i m_delta;
    KTCore::Vector2i m_direction;
    int m_error = 0;
    /// Row by row from the north-west.
    std::bitset<kSide * kSide> m_pendingCells;
};

} // namespace KTNav
