#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "KTCore/string/String.h"
#include "KTNav/geo/GeoPoint.h"
#include "app/stores/PrefNames.h"

/// The preferences of one type, in the order in which they are written.
template <typename Name, typename Value>
class PrefTable {
public:
    struct Entry {
        Name name;
        const char* element;
        /// Without one, the value starts empty and survives a reset.
        std::optional<Value> defaultValue;
        Value value{};
    };

    PrefTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    /// Null for a number that is no enumerator.
    Entry* find(Name name) {
        return findIf([name](const Entry& entry) { return entry.name == name; });
    }

    /// Ignores case; null for an unknown element.
    Entry* findElement(const char* element) {
        return findIf([element](const Entry& entry) { return KTCore::String::icmp(entry.element, element) == 0; });
    }

    Value& operator[](Name name) { return find(name)->value; }
    const std::vector<Entry>& entries() const { return m_entries; }

    void applyDefaults() {
        for (Entry& entry : m_entries) {
            entry.value = entry.defaultValue.value_or(entry.value);
        }
    }

private:
    template <typename Predicate>
    Entry* findIf(Predicate matches) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), matches);
        return found == m_entries.end() ? nullptr : &*found;
    }

    std::vector<Entry> m_entries;
};

/// Every preference, with its element's name, its default and its value.
struct PrefValues {
    static constexpr KTNav::GeoPoint kDefaultPosition{36.973333, -122.025833};
    static constexpr int kNoMapStyle = -1;

    PrefValues();

    /// The alternative defaults switch on the synthesiser and the traffic probes.
    void applyDefaults(bool alternativeDefaults);

    PrefTable<PrefBooleanName, bool> booleans;
    PrefTable<PrefIntegerName, int> integers;
    PrefTable<PrefFloatName, float> floats;
    PrefTable<PrefStringName, KTCore::String> strings;
    PrefTable<PrefGeopointName, KTNav::GeoPoint> points;
};
