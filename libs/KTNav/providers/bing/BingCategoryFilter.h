#pragma once

#include "KTCore/string/String.h"

#include <vector>

namespace KTCore {
class XMLWriter;
}

namespace KTNav {

/// What a category's metadata asks of a search. "1,2,3,4|5,6:pizza" wants places whose property 1 is 2 and property 3
/// is 4, or whose property 5 is 6, and adds the keyword "pizza".
class BingCategoryFilter {
public:
    explicit BingCategoryFilter(const char* metadata);

    /// The user's text followed by the category's keywords.
    KTCore::String keywordsWith(const char* text) const;
    /// Writes the Filters element, or nothing when no condition is complete.
    void write(KTCore::XMLWriter& writer) const;

private:
    struct Condition {
        KTCore::String propertyId;
        KTCore::String value;
    };
    /// Conditions that must all hold; never empty.
    using Alternative = std::vector<Condition>;

    static Alternative readAlternative(const char* text);
    static void writeCondition(KTCore::XMLWriter& writer, const char* name, const Condition& condition);
    static void writeAlternative(KTCore::XMLWriter& writer, const char* name, const Alternative& conditions);

    std::vector<Alternative> m_alternatives;
    KTCore::String m_keywords;
};

} // namespace KTNav
