#pragma once

#include "KTCore/object/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

namespace KTCore {

/// Numbers and enumerations hash to themselves, pointers to their address, and classes to their
/// conversion to unsigned int.
template <class Key>
std::size_t hashKey(const Key& key) {
    if constexpr (std::is_constructible_v<unsigned int, const Key&> || std::is_enum_v<Key>) {
        return static_cast<unsigned int>(key);
    } else {
        return reinterpret_cast<std::uintptr_t>(static_cast<const void*>(key));
    }
}

/// The chained table under Hash and HashSet. Elements keep their address until they are removed.
/// Iteration runs through the buckets upward and through each from its newest element; stored files
/// depend on that order. Inserting while iterating is not supported.
template <class Key, class Element, int InitialBuckets>
class HashTable : public Object {
    using Chain = std::list<Element>;

    /// Serves both as a standard iterator and as a first()/next()/isDone() cursor.
    template <bool IsConst>
    class Cursor {
        using Table = std::conditional_t<IsConst, const HashTable, HashTable>;
        using Position = std::conditional_t<IsConst, typename Chain::const_iterator, typename Chain::iterator>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using reference = typename Position::reference;
        using pointer = typename Position::pointer;
        using ValueReference = decltype((std::declval<reference>().value));

        Cursor() = default;
        explicit Cursor(Table& table) : m_table(&table) { first(); }

        void first() { enterBucket(0); }
        void next() {
            if (++m_position == m_table->m_buckets[m_bucket].end()) {
                enterBucket(m_bucket + 1);
            }
        }
        bool isDone() const { return !m_table || m_bucket >= m_table->m_buckets.size(); }
        const Key& getKey() const { return m_position->getKey(); }
        ValueReference getValue() const { return m_position->value; }
        operator ValueReference() const { return getValue(); }

        /// Removes the current element and stands on the next.
        void remove() {
            Chain& chain = m_table->m_buckets[m_bucket];
            const Position removed = m_position;
            next();
            m_table->erase(chain, removed);
        }

        reference operator*() const { return *m_position; }
        pointer operator->() const { return &*m_position; }
        Cursor& operator++() {
            next();
            return *this;
        }
        Cursor operator++(int) {
            Cursor before = *this;
            next();
            return before;
        }
        bool operator==(const Cursor& other) const {
            return isDone() || other.isDone() ? isDone() == other.isDone() : m_position == other.m_position;
        }

    private:
        void enterBucket(std::size_t bucket) {
            m_bucket = bucket;
            while (!isDone() && m_table->m_buckets[m_bucket].empty()) {
                ++m_bucket;
            }
            if (!isDone()) {
                m_position = m_table->m_buckets[m_bucket].begin();
            }
        }

        Table* m_table = nullptr;
        std::size_t m_bucket = 0;
        Position m_position{};
    };

public:
    using Iterator = Cursor<false>;
    using ConstIterator = Cursor<true>;
    using value_type = Element;
    using const_iterator = ConstIterator;

    HashTable() = default;
    HashTable(const HashTable&) = default;
    HashTable(HashTable&& other) noexcept { swap(other); }
    HashTable& operator=(HashTable other) noexcept {
        swap(other);
        return *this;
    }
    ~HashTable() override { clear(); }

    Element* findElement(const Key& key) { return const_cast<Element*>(std::as_const(*this).findElement(key)); }

    const Element* findElement(const Key& key) const {
        if (isEmpty()) {
            return nullptr;
        }
        const Chain& chain = m_buckets[bucketOf(key)];
        const auto found = findIn(chain, key);
        return found == chain.end() ? nullptr : &*found;
    }

    bool contains(const Key& key) const { return findElement(key) != nullptr; }

    void remove(const Key& key) {
        if (isEmpty()) {
            return;
        }
        Chain& chain = m_buckets[bucketOf(key)];
        if (const auto found = findIn(chain, key); found != chain.end()) {
            erase(chain, found);
        }
    }

    void clear() {
        m_count = 0;
        std::vector<Chain>().swap(m_buckets);
    }

    void resize(int bucketCount) {
        std::vector<Chain> old(static_cast<std::size_t>(std::max(bucketCount, 1)));
        old.swap(m_buckets);
        for (Chain& chain : old) {
            while (!chain.empty()) {
                Chain& target = m_buckets[bucketOf(chain.front().getKey())];
                target.splice(target.begin(), chain, chain.begin());
            }
        }
    }

    int getCount() const { return m_count; }
    int getBucketCount() const { return static_cast<int>(m_buckets.size()); }
    bool isEmpty() const { return m_count == 0; }
    Iterator begin() { return Iterator(*this); }
    Iterator end() { return {}; }
    ConstIterator begin() const { return ConstIterator(*this); }
    ConstIterator end() const { return {}; }

protected:
    /// The key must not be present yet.
    Element& insertNew(const Key& key) {
        if (getBucketCount() <= m_count) {
            resize(m_buckets.empty() ? InitialBuckets : 2 * getBucketCount());
        }
        ++m_count;
        return m_buckets[bucketOf(key)].emplace_front(key);
    }

private:
    static auto findIn(const Chain& chain, const Key& key) {
        return std::find_if(chain.begin(), chain.end(),
                            [&](const Element& element) { return element.getKey() == key; });
    }

    std::size_t bucketOf(const Key& key) const { return hashKey(key) % m_buckets.size(); }

    void erase(Chain& chain, typename Chain::const_iterator position) {
        // The element dies only once the table is whole again: its destructor may look at the table.
        Chain removed;
        removed.splice(removed.begin(), chain, position);
        --m_count;
    }

    void swap(HashTable& other) noexcept {
        m_buckets.swap(other.m_buckets);
        std::swap(m_count, other.m_count);
    }

    std::vector<Chain> m_buckets;
    int m_count = 0;
};

} // namespace KTCore
