#pragma once

#include "KTCore/containers/IndirectIterator.h"
#include "KTCore/object/ObjectRef.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace KTCore {

/// An indexed list whose elements keep their address until they are removed. Indexes are not checked.
/// `Chunk` is the room made for the first element.
template <class T, int Chunk = 16>
class ArrayList : public Object {
    using Slot = std::unique_ptr<T>;

    /// Walks a list by index, in either direction.
    template <class List, class Value>
    class Cursor {
    public:
        explicit Cursor(List& list, int start = 0) : m_list(&list) { moveTo(start); }

        void first() { moveTo(0); }
        void last() { moveTo(m_list->getCount() - 1); }
        void next() { moveTo(m_index + 1); }
        void prev() { moveTo(m_index - 1); }
        bool isDone() const { return m_index == kNotFound; }
        int getIndex() const { return m_index; }
        Value& operator*() const { return (*m_list)[m_index]; }
        Value* operator->() const { return &**this; }
        operator Value&() const { return **this; }

        /// Removes the current element and stands on the one that followed it.
        void remove() {
            m_list->removeAt(m_index);
            moveTo(m_index);
        }

    private:
        void moveTo(int index) { m_index = index >= 0 && index < m_list->getCount() ? index : kNotFound; }

        List* m_list;
        int m_index = kNotFound;
    };

public:
    static constexpr int kNotFound = -1;

    using Iterator = Cursor<ArrayList, T>;
    using ConstIterator = Cursor<const ArrayList, const T>;
    using value_type = T;
    using iterator = IndirectIterator<T, Slot>;
    using const_iterator = IndirectIterator<const T, Slot>;

    ArrayList() = default;
    ArrayList(std::initializer_list<T> elements) {
        for (const T& element : elements) {
            add(element);
        }
    }
    ArrayList(const ArrayList& other) : Object() { add(other); }
    ArrayList(ArrayList&&) noexcept = default;
    ArrayList& operator=(ArrayList&&) noexcept = default;
    ArrayList& operator=(const ArrayList& other) { return *this = ArrayList(other); }
    ~ArrayList() override { clear(); }

    /// Returns the new element's index.
    int add(const T& element) { return insertSlot(std::make_unique<T>(element), getCount()); }
    int add(T&& element) { return insertSlot(std::make_unique<T>(std::move(element)), getCount()); }

    /// Appends copies of the other list's elements and returns their number.
    template <int OtherChunk>
    int add(const ArrayList<T, OtherChunk>& other) {
        const int count = other.getCount();
        for (int index = 0; index < count; ++index) {
            add(other[index]);
        }
        return count;
    }

    /// Appends a default-constructed element.
    T& alloc() { return (*this)[insertSlot(std::make_unique<T>(), getCount())]; }
    /// An index at or past the end appends. Returns where the element went.
    int insert(T element, int index) { return insertSlot(std::make_unique<T>(std::move(element)), index); }

    void removeAt(int index) {
        // The element dies only once the list is whole again: its destructor may look at the list.
        const Slot removed = std::move(m_elements[static_cast<std::size_t>(index)]);
        m_elements.erase(m_elements.begin() + index);
    }

    /// Removes the first equal element, if any.
    void remove(const T& element) {
        if (const int index = findIndexOf(element); index != kNotFound) {
            removeAt(index);
        }
    }

    int findIndexOf(const T& element) const {
        const auto found = std::find(begin(), end(), element);
        return found == end() ? kNotFound : static_cast<int>(found - begin());
    }

    bool contains(const T& element) const { return findIndexOf(element) != kNotFound; }
    void clear() { std::vector<Slot>().swap(m_elements); }

    /// Appends default-constructed elements up to the count; never shrinks.
    void setCount(int count) {
        while (getCount() < count) {
            alloc();
        }
    }

    /// Makes room for `needed` elements, and `chunk` more when it has to grow.
    void grow(int needed, int chunk = Chunk) {
        if (static_cast<int>(m_elements.capacity()) < needed) {
            m_elements.reserve(static_cast<std::size_t>(needed) + static_cast<std::size_t>(chunk));
        }
    }

    T& operator[](int index) { return *m_elements[static_cast<std::size_t>(index)]; }
    const T& operator[](int index) const { return *m_elements[static_cast<std::size_t>(index)]; }
    T& first() { return *m_elements.front(); }
    const T& first() const { return *m_elements.front(); }
    T& last() { return *m_elements.back(); }
    const T& last() const { return *m_elements.back(); }
    int getCount() const { return static_cast<int>(m_elements.size()); }
    bool isEmpty() const { return m_elements.empty(); }

    /// Stable sort by `int compare(a, b, userValue)`. The GREATER element comes first: neighbours change
    /// places when the comparison of (earlier, later) is negative.
    template <class Compare>
    void sort(Compare compare, long userValue = 0) {
        sort(compare, userValue, 0, getCount());
    }

    template <class Compare>
    void sort(Compare compare, long userValue, int start, int count) {
        sortRange(start, count, [&](const Slot& a, const Slot& b) { return compare(*b, *a, userValue) < 0; });
    }

    /// Like sort(), but an element moves ahead of another when their comparison is positive.
    template <class Compare>
    void quicksort(Compare compare, long userValue = 0) {
        quicksort(compare, userValue, 0, getCount());
    }

    template <class Compare>
    void quicksort(Compare compare, long userValue, int start, int count) {
        sortRange(start, count, [&](const Slot& a, const Slot& b) { return compare(*a, *b, userValue) > 0; });
    }

    iterator begin() { return iterator(m_elements.data()); }
    iterator end() { return begin() + getCount(); }
    const_iterator begin() const { return const_iterator(m_elements.data()); }
    const_iterator end() const { return begin() + getCount(); }
    std::size_t size() const { return m_elements.size(); }
    bool operator==(const ArrayList& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    int insertSlot(Slot slot, int index) {
        grow(1);
        index = std::clamp(index, 0, getCount());
        m_elements.insert(m_elements.begin() + index, std::move(slot));
        return index;
    }

    template <class Precedes>
    void sortRange(int start, int count, Precedes precedes) {
        start = std::clamp(start, 0, getCount());
        const auto from = m_elements.begin() + start;
        std::stable_sort(from, from + std::clamp(count, 0, getCount() - start), precedes);
    }

    std::vector<Slot> m_elements;
};

/// A list that holds one reference to each of its objects.
template <class T>
using ObjectArrayList = ArrayList<ObjectRef<T>>;

} // namespace KTCore
