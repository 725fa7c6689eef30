#pragma once

#include "KTCore/containers/Hash.h"
#include "KTCore/math/Fixed.h"
#include "KTCore/string/String.h"

#include <initializer_list>
#include <utility>

namespace KTCore {

/// Texts under case-blind names: `for (const auto& [key, value] : dictionary)`. A getter yields its
/// default only for a missing key; a malformed value converts as Convert does.
class Dictionary : public Object {
    using Table = Hash<StringIgnoreCase, String>;

public:
    class Iterator : public Table::ConstIterator {
    public:
        explicit Iterator(const Dictionary& dictionary) : Dictionary::Table::ConstIterator(dictionary.m_values) {}
        const char* getString() const { return getValue().c_str(); }
    };

    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<StringIgnoreCase, String>> entries) : m_values(entries) {}
    /// An empty dictionary with one reference for the caller.
    static Dictionary* alloc() { return new Dictionary(); }

    /// The text stays valid until the key is set again or removed.
    const char* getString(const char* key, const char* defaultValue = "") const;
    int getInt32(const char* key, int defaultValue = 0) const;
    bool getBool(const char* key, bool defaultValue = false) const;
    ktFixed getFixed(const char* key, ktFixed defaultValue = {}) const;
    float getFloat(const char* key, float defaultValue = 0) const;

    void setString(const char* key, const String& value) { m_values.set(key, value); }
    void setInt32(const char* key, int value);
    void setFloat(const char* key, float value);
    void setBool(const char* key, bool value);

    bool contains(const char* key) const { return m_values.contains(key); }
    void remove(const char* key) { m_values.remove(key); }
    void clear() { m_values.clear(); }
    int getCount() const { return m_values.getCount(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    Table::ConstIterator begin() const { return m_values.begin(); }
    Table::ConstIterator end() const { return m_values.end(); }

private:
    Table m_values;
};

} // namespace KTCore
