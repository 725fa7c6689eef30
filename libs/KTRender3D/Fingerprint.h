#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace KTRender3D {

/// A 64-bit digest of bytes, which tells whether two frames would look the same. It guards against accidents, not
/// against anyone who wants two frames to collide.
class Fingerprint {
public:
    void add(const void* data, std::size_t size);
    /// For values whose every byte means something: no padding, no empty structs.
    template <class Value>
    void addValue(const Value& value) {
        static_assert(std::is_trivially_copyable_v<Value>);
        add(&value, sizeof value);
    }

    std::uint64_t value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325;
};

} // namespace KTRender3D
