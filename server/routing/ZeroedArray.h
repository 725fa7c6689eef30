#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <vector>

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
    const Value& operator[](size_t index) const { return m_values[index]; }
    Value* get() { return m_values; }
    /// Makes every value zero again, and gives the memory back.
    void release() { madvise(m_values, m_bytes, MADV_DONTNEED); }

private:
    size_t m_bytes;
    Value* m_values = nullptr;
};

/// For vectors that a search may grow far beyond the usual: blocks as large as that are pages of the system's own,
/// given back as soon as they are freed, rather than kept by the allocator of whichever thread searched.
template <typename Value>
struct PagesAllocator {
    using value_type = Value;
    static constexpr size_t kLeastPagedBytes = size_t(1) << 16;

    PagesAllocator() = default;
    template <typename Other>
    explicit(false) PagesAllocator(const PagesAllocator<Other>& /*other*/) {}

    Value* allocate(size_t count) {
        const size_t bytes = count * sizeof(Value);
        if (bytes < kLeastPagedBytes) {
            return std::allocator<Value>().allocate(count);
        }
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::bad_alloc();
        }
        return static_cast<Value*>(memory);
    }
    void deallocate(Value* values, size_t count) {
        const size_t bytes = count * sizeof(Value);
        if (bytes < kLeastPagedBytes) {
            std::allocator<Value>().deallocate(values, count);
        } else {
            munmap(values, bytes);
        }
    }
    template <typename Other>
    bool operator==(const PagesAllocator<Other>& /*other*/) const {
        return true;
    }
};

/// A vector whose large blocks go back to the system when it lets go of them.
template <typename Value>
using PagedVector = std::vector<Value, PagesAllocator<Value>>;

} // namespace Services
