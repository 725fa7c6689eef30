#pragma once

#include "KTCore/containers/HashTable.h"

#include <initializer_list>

namespace KTCore {

template <class T>
struct HashSetElement {
    explicit HashSetElement(const T& elementValue) : value(elementValue) {}
    const T& getKey() const { return value; }
    operator const T&() const { return value; }

    T value;
};

/// A set with the iteration order of HashTable: `for (const T& value : set)`.
template <class T, int InitialBuckets = 64>
class HashSet : public HashTable<T, HashSetElement<T>, InitialBuckets> {
public:
    using Element = HashSetElement<T>;

    HashSet() = default;
    HashSet(std::initializer_list<T> values) {
        for (const T& value : values) {
            set(value);
        }
    }

    /// The element that holds an equal value, created when there is none.
    Element* set(const T& value, bool* created = nullptr) {
        Element* element = this->findElement(value);
        if (created) {
            *created = element == nullptr;
        }
        return element ? element : &this->insertNew(value);
    }
};

} // namespace KTCore
