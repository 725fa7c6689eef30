#include "KTNav/address/CategoryTable.h"

#include "KTCore/xml/XMLParser.h"

#include <set>
#include <vector>

namespace KTNav {

namespace {

bool isOrContains(const AddressCategory& top, const AddressCategory& wanted) {
    std::set<const AddressCategory*> seen{&top};
    for (std::vector<const AddressCategory*> open{&top}; !open.empty();) {
        const AddressCategory* category = open.back();
        open.pop_back();
        for (const AddressCategory* below : category->getSubCategories()) {
            if (seen.insert(below).second) {
                open.push_back(below);
            }
        }
    }
    return seen.contains(&wanted);
}

} // namespace

class CategoryTable::Reader : public KTCore::XMLParser {
public:
    explicit Reader(CategoryTable& table) : m_table(table) {}

private:
    /// The root and every element that means nothing count as kList.
    enum Element { kList = kDocument + 1, kCategory };

    static constexpr const char* kMissingId = "UNDEFINED";

    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parent) override {
        const KTCore::StringIgnoreCase element(name);
        if (parent == kList && element == "category") {
            readCategory(attributes);
            return kCategory;
        }
        if (parent == kList && element == "info") {
            m_table.m_version = static_cast<unsigned>(attributes.getInt32("version"));
        } else if (parent == kCategory && element == "subcategory") {
            addSubCategory(m_table.findOrAdd(attributes.getString("id", kMissingId)));
        }
        return kList;
    }

    void readCategory(const KTCore::Dictionary& attributes) {
        m_current = &m_table.findOrAdd(attributes.getString("id", kMissingId));
        m_current->setTitle(attributes.getString("title", "Unknown"));
        m_current->setMetaData(attributes.getString("metadata"));
        m_current->setSortMethod(attributes.getString("sortby"));
        m_current->setUserStringReq(attributes.getBool("userstrreq"));
        m_current->setUseAltURL(attributes.getBool("usealturl"));
    }

    /// Categories that list each other would make an endless menu, and never be released.
    void addSubCategory(AddressCategory& category) {
        if (!isOrContains(category, *m_current)) {
            m_current->getSubCategories().add(&category);
        }
    }

    CategoryTable& m_table;
    AddressCategory* m_current = nullptr;
};

bool CategoryTable::read(KTCore::Stream* stream) {
    return Reader(*this).parse(stream, "categories");
}

AddressCategory* CategoryTable::find(const char* id) const {
    const auto found = m_categories.find(id);
    return found == m_categories.end() ? nullptr : found->second.get();
}

AddressCategory& CategoryTable::findOrAdd(const char* id) {
    KTCore::ObjectRef<AddressCategory>& category = m_categories[id];
    if (!category) {
        category = KTCore::makeRef<AddressCategory>();
        category->setId(id);
    }
    return *category;
}

} // namespace KTNav
