#pragma once

#include "KTNav/address/AddressCategory.h"

#include <map>
#include <string>

namespace KTNav {

/// The search categories of one category file, by id.
class CategoryTable {
public:
    /// Adds the categories of a file, which may name a subcategory before defining it.
    /// False when the file is not well formed; what came before the fault stays.
    bool read(KTCore::Stream* stream);

    /// Null when there is none. Case matters.
    AddressCategory* find(const char* id) const;
    /// What the file stated; 0 when it did not.
    unsigned getVersion() const { return m_version; }

private:
    class Reader;

    AddressCategory& findOrAdd(const char* id);

    std::map<std::string, KTCore::ObjectRef<AddressCategory>, std::less<>> m_categories;
    unsigned m_version = 0;
};

} // namespace KTNav
