#pragma once

#include "KTCore/math/Bounds.h"

#include <vector>

namespace KTRender3D {

/// Places rectangles in a bin, unrotated, each in the free rectangle that it fits most tightly.
class BinPack {
public:
    BinPack(int width, int height) { init(width, height); }

    /// Empties the bin.
    void init(int width, int height);
    /// Where the rectangle went. A result without height means that nothing was placed.
    KTCore::Bounds2i insert(int width, int height);

private:
    KTCore::Bounds2i find_new_node_position(int width, int height) const;
    static bool split_free_node(const KTCore::Bounds2i& free, const KTCore::Bounds2i& placed,
                                std::vector<KTCore::Bounds2i>& remainders);
    void prune_free_list();

    /// Maximal, so they may overlap.
    std::vector<KTCore::Bounds2i> m_free;
};

} // namespace KTRender3D
