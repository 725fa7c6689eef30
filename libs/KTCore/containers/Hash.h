#pragma once

#include "KTCore/containers/HashTable.h"

#include <initializer_list>
#include <utility>

namespace KTCore {

template <class Key, class Value>
struct HashElement {
    explicit HashElement(const Key& elementKey) : key(elementKey) {}
    const Key& getKey() const { return key; }

    Key key;
    Value value{};
};

/// A map with the iteration order of HashTable: `for (auto& [key, value] : hash)`.
template <class Key, class Value, int InitialBuckets = 64>
class Hash : public HashTable<Key, HashElement<Key, Value>, InitialBuckets> {
public:
    using Element = HashElement<Key, Value>;

    Hash() = default;
    Hash(std::initializer_list<std::pair<Key, Value>> entries) {
        for (const auto& [key, value] : entries) {
            set(key, value);
        }
    }

    /// Inserts or replaces.
    void set(const Key& key, Value value) { (*this)[key] = std::move(value); }

    /// The key's value, default-constructed first when the key is new.
    Value& operator[](const Key& key) {
        Value* value = access(key);
        return value ? *value : this->insertNew(key).value;
    }

    /// A new default-constructed value, or null when the key is present.
    Value* alloc(const Key& key) { return this->contains(key) ? nullptr : &this->insertNew(key).value; }

    /// The key's value, or null.
    Value* access(const Key& key) { return const_cast<Value*>(std::as_const(*this).access(key)); }

    const Value* access(const Key& key) const {
        const Element* element = this->findElement(key);
        return element ? &element->value : nullptr;
    }

    /// Copies the value out when the key is present.
    bool find(const Key& key, Value& value) const {
        const Value* found = access(key);
        if (found) {
            value = *found;
        }
        return found != nullptr;
    }
};

} // namespace KTCore
