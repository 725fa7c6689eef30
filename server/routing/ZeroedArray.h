#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <sys/mman.h>

namespace Services {

/// Values in memory of the system's own, zero until written, so that what no one writes is never resident: a search
/// can keep room for a whole map and still cost only what it touches.
template <typename Value>
class ZeroedArray {
public:
    explicit ZeroedArray(size_t count) : m_bytes(std::max<size_t>(count, 1) * sizeof(Value)) {
        void* memory =
            mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::bad_alloc();
        }
        m_values = static_cast<Value*>(memory);
    }
    ~ZeroedArray() { munmap(m_values, m_bytes); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    Value& operator[](size_t index) { return m_values[index]; }
    Value* get() { return m_values; }
    /// Makes every value zero again, and gives the memory back.
    void release() { madvise(m_values, m_bytes, MADV_DONTNEED); }

private:
    size_t m_bytes;
    Value* m_values = nullptr;
};

} // namespace Services
