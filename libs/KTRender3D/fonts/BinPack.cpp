#include "KTRender3D/fonts/BinPack.h"

#include <limits>

namespace KTRender3D {

using KTCore::Bounds2i;

void BinPack::init(int width, int height) {
    m_free = {Bounds2i({0, 0}, {width, height})};
}

Bounds2i BinPack::insert(int width, int height) {
    const Bounds2i placed = find_new_node_position(width, height);
    if (placed.height() == 0) {
        return placed;
    }
    std::vector<Bounds2i> remainders;
    std::erase_if(m_free, [&](const Bounds2i& free) { return split_free_node(free, placed, remainders); });
    m_free.insert(m_free.end(), remainders.begin(), remainders.end());
    prune_free_list();
    return placed;
}

Bounds2i BinPack::find_new_node_position(int width, int height) const {
    Bounds2i best;
    std::pair<int, int> bestLeftovers(std::numeric_limits<int>::max(), 0);
    for (const Bounds2i& free : m_free) {
        const std::pair<int, int> leftovers = std::minmax({free.width() - width, free.height() - height});
        if (leftovers.first >= 0 && leftovers < bestLeftovers) {
            best = {free.min, free.min + KTCore::Vector2i(width, height)};
            bestLeftovers = leftovers;
        }
    }
    return best;
}

bool BinPack::split_free_node(const Bounds2i& free, const Bounds2i& placed, std::vector<Bounds2i>& remainders) {
    if (placed.min.x >= free.max.x || placed.max.x <= free.min.x || placed.min.y >= free.max.y ||
        placed.max.y <= free.min.y) {
        return false;
    }
    enum Axis { X, Y };
    for (const Axis axis : {Y, X}) {
        if (placed.min[axis] > free.min[axis]) {
            remainders.emplace_back(free).max[axis] = placed.min[axis];
        }
        if (placed.max[axis] < free.max[axis]) {
            remainders.emplace_back(free).min[axis] = placed.max[axis];
        }
    }
    return true;
}

void BinPack::prune_free_list() {
    std::vector<Bounds2i> kept;
    for (auto candidate = m_free.begin(); candidate != m_free.end(); ++candidate) {
        const auto covers = [&](const Bounds2i& other) { return other.contains(*candidate); };
        if (std::none_of(kept.begin(), kept.end(), covers) && std::none_of(candidate + 1, m_free.end(), covers)) {
            kept.push_back(*candidate);
        }
    }
    m_free = std::move(kept);
}

} // namespace KTRender3D
