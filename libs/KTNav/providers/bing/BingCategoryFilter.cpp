#include "KTNav/providers/bing/BingCategoryFilter.h"

#include "KTCore/string/StringTokenizer.h"
#include "KTNav/providers/ScopedElement.h"

namespace KTNav {

namespace {

using KTCore::String;
using KTCore::StringTokenizer;
using KTCore::XMLWriter;

constexpr unsigned kTokenRules = StringTokenizer::kQuotedStrings | StringTokenizer::kSkipWhitespace;

/// Writes the members joined by a logical operator; a single member stands for itself.
template <typename Member>
void writeJoined(XMLWriter& writer, const char* name, const std::vector<Member>& members, const char* logicalOperator,
                 void (*writeMember)(XMLWriter&, const char*, const Member&)) {
    if (members.size() == 1) {
        writeMember(writer, name, members.front());
        return;
    }
    const ScopedElement clause(writer, name, {{"xsi:type", "m0:FilterExpressionClause"}});
    {
        const ScopedElement expressions(writer, "m0:Expressions");
        for (const Member& member : members) {
            writeMember(writer, "m0:FilterExpressionBase", member);
        }
    }
    writer.writeElementString("m0:LogicalOperator", logicalOperator);
}

} // namespace

BingCategoryFilter::BingCategoryFilter(const char* metadata) {
    StringTokenizer halves(metadata, ":", kTokenRules);
    const String filter = halves.readString();
    m_keywords = halves.readString();

    StringTokenizer alternatives(filter.c_str(), "|", kTokenRules);
    for (String text; alternatives.readToken(text);) {
        if (Alternative conditions = readAlternative(text); !conditions.empty()) {
            m_alternatives.push_back(std::move(conditions));
        }
    }
}

BingCategoryFilter::Alternative BingCategoryFilter::readAlternative(const char* text) {
    Alternative conditions;
    StringTokenizer tokens(text, ",", kTokenRules);
    for (Condition condition; tokens.readToken(condition.propertyId) && tokens.readToken(condition.value);) {
        conditions.push_back(condition);
    }
    return conditions;
}

String BingCategoryFilter::keywordsWith(const char* text) const {
    String keywords(text);
    if (!keywords.isEmpty() && !m_keywords.isEmpty()) {
        keywords += ' ';
    }
    return keywords + m_keywords;
}

void BingCategoryFilter::write(XMLWriter& writer) const {
    if (!m_alternatives.empty()) {
        writeJoined(writer, "m1:Filters", m_alternatives, "Or", writeAlternative);
    }
}

void BingCategoryFilter::writeAlternative(XMLWriter& writer, const char* name, const Alternative& conditions) {
    writeJoined(writer, name, conditions, "And", writeCondition);
}

void BingCategoryFilter::writeCondition(XMLWriter& writer, const char* name, const Condition& condition) {
    const ScopedElement expression(writer, name, {{"xsi:type", "m0:FilterExpression"}});
    writer.writeElementString("m0:CompareOperator", "Equals");
    writeLeaf(writer, "m0:FilterValue", {{"xsi:type", "xsd:int"}}, condition.value);
    writer.writeElementString("m0:PropertyId", condition.propertyId);
}

} // namespace KTNav
