#pragma once

#include "KTCore/object/Object.h"

#include <algorithm>

namespace KTRender3D {

/// What vertex and index buffers share: a fixed capacity and a fill count. They lie in plain memory, which needs no
/// locking; one thread at a time uses a buffer.
class GeometryBuffer : public KTCore::Object {
public:
    /// What add() returns when there is no room.
    static constexpr int kFull = -1;

    bool canAdd(int count) const { return m_count + count <= m_capacity; }
    int getCount() const { return m_count; }
    void setCount(int count) { m_count = std::min(count, m_capacity); }
    /// The capacity.
    int getSize() const { return m_capacity; }
    /// Keeps the storage.
    void clear() { m_count = 0; }

protected:
    explicit GeometryBuffer(int capacity) : m_capacity(std::max(capacity, 0)) {}

    /// The position of one more element, or kFull.
    int append() { return canAdd(1) ? m_count++ : kFull; }

private:
    int m_count = 0;
    int m_capacity;
};

} // namespace KTRender3D
