#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace KTCore {

/// A standard random-access iterator over the values that an array of pointers leads to.
template <class Value, class Slot>
class IndirectIterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_const_t<Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    IndirectIterator() = default;
    explicit IndirectIterator(const Slot* slot) : m_slot(slot) {}

    Value& operator*() const { return **m_slot; }
    Value* operator->() const { return &**m_slot; }
    Value& operator[](difference_type offset) const { return *m_slot[offset]; }

    IndirectIterator& operator+=(difference_type offset) {
        m_slot += offset;
        return *this;
    }
    IndirectIterator& operator-=(difference_type offset) { return *this += -offset; }
    IndirectIterator& operator++() { return *this += 1; }
    IndirectIterator& operator--() { return *this -= 1; }
    IndirectIterator operator++(int) { return IndirectIterator(m_slot++); }
    IndirectIterator operator--(int) { return IndirectIterator(m_slot--); }
    IndirectIterator operator+(difference_type offset) const { return IndirectIterator(m_slot + offset); }
    IndirectIterator operator-(difference_type offset) const { return IndirectIterator(m_slot - offset); }
    friend IndirectIterator operator+(difference_type offset, IndirectIterator from) { return from + offset; }
    difference_type operator-(const IndirectIterator& other) const { return m_slot - other.m_slot; }
    auto operator<=>(const IndirectIterator&) const = default;

private:
    const Slot* m_slot = nullptr;
};

} // namespace KTCore
