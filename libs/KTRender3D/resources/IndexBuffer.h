#pragma once

#include "KTRender3D/resources/GeometryBuffer.h"

#include <cstdint>
#include <vector>

namespace KTRender3D {

/// 16-bit vertex indices; larger values are cut. set() and get() need a position below the capacity.
class IndexBuffer : public GeometryBuffer {
public:
    /// With one reference for the caller.
    static IndexBuffer* create(int capacity) { return new IndexBuffer(capacity); }

    /// Returns the position written, or kFull.
    int add(unsigned index) {
        const int position = append();
        if (position != kFull) {
            set(position, index);
        }
        return position;
    }

    void set(int position, unsigned index) { m_indices[position] = static_cast<std::uint16_t>(index); }
    unsigned get(int position) const { return m_indices[position]; }
    const std::uint16_t* data() const { return m_indices.data(); }

private:
    explicit IndexBuffer(int capacity) : GeometryBuffer(capacity), m_indices(getSize()) {}

    std::vector<std::uint16_t> m_indices;
};

} // namespace KTRender3D
