#include "KTNav/tiles/TileWalk.h"

#include <algorithm>
#include <cstdlib>

namespace KTNav {

using KTCore::Vector2i;

Vector2i TileWalk::offsetOf(int cell) {
    return Vector2i(cell % kSide - 1, cell / kSide - 1);
}

void TileWalk::moveTo(const Vector2i& tile) {
    m_current = tile;
    m_target = tile;
}

std::optional<Vector2i> TileWalk::takeTile() {
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        if (m_pendingCells.test(cell)) {
            m_pendingCells.reset(cell);
            return m_current + offsetOf(cell);
        }
    }
    return std::nullopt;
}

void TileWalk::headFor(const Vector2i& target) {
    m_target = target;
    m_delta = Vector2i(2 * std::abs(target.x - m_current.x), 2 * std::abs(target.y - m_current.y));
    m_direction = Vector2i(m_current.x < target.x ? 1 : -1, m_current.y < target.y ? 1 : -1);
    m_error = std::min(m_delta.x, m_delta.y) - std::max(m_delta.x, m_delta.y) / 2;
}

void TileWalk::step() {
    const bool isSteep = m_delta.x < m_delta.y;
    int Vector2i::*const major = isSteep ? &Vector2i::y : &Vector2i::x;
    int Vector2i::*const minor = isSteep ? &Vector2i::x : &Vector2i::y;

    Vector2i move;
    if (m_error > 0 || (m_error == 0 && m_direction.*major > 0)) {
        move.*minor = m_direction.*minor;
        m_error -= m_delta.*major;
    }
    move.*major = m_direction.*major;
    m_error += m_delta.*minor;
    m_current = m_current + move;

    for (int cell = 0; cell < kSide * kSide; ++cell) {
        const Vector2i offset = offsetOf(cell);
        if (offset.x * move.x > 0 || offset.y * move.y > 0) {
            m_pendingCells.set(cell);
        }
    }
}

} // namespace KTNav
