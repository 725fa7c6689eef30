#include "KTCore/config/ConfigForms.h"

#include "KTCore/xml/XMLParser.h"
#include "KTCore/xml/XMLWriter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace KTCore::ConfigForms {
namespace {

constexpr const char* kGroupElement = "group";
constexpr const char* kValueElement = "value";
constexpr const char* kNameAttribute = "name";
/// The document's element and a value's own stand around the groups.
constexpr size_t kDeepestGroup = XMLParser::kMaxDepth - 2;

class Parser : public XMLParser {
public:
    explicit Parser(Config::Groups& groups) : m_groups(groups) {}

private:
    enum Type { Outside = kDocument, Group, Value };

    int onStartElement(const char* element, const Dictionary& attributes, int parentType) override {
        const char* name = attributes.getString(kNameAttribute);
        if (parentType != Value && String::icmp(element, kGroupElement) == 0) {
            m_openGroups.push_back(parentType == Group ? m_openGroups.back() + "/" + name : String(name));
            m_groups.alloc(m_openGroups.back());
            return Group;
        }
        if (parentType == Group && String::icmp(element, kValueElement) == 0) {
            m_valueName = name;
            m_valueText.empty();
            return Value;
        }
        return parentType == Outside ? Outside : kReject;
    }

    bool onContent(int type, const char* text, int) override {
        if (type == Value) {
            m_valueText = text;
        }
        return true;
    }

    bool onEndElement(int type) override {
        if (type == Value) {
            m_groups[m_openGroups.back()].setString(m_valueName, m_valueText);
        } else if (type == Group) {
            m_openGroups.pop_back();
        }
        return true;
    }

    Config::Groups& m_groups;
    std::vector<String> m_openGroups;
    String m_valueName;
    String m_valueText;
};

std::vector<String> sortedNames(const Config::Groups& groups) {
    std::vector<String> names;
    for (const auto& group : groups) {
        names.push_back(group.key);
    }
    std::sort(names.begin(), names.end(), [](const String& left, const String& right) { return left.icmp(right) < 0; });
    return names;
}

std::vector<StringIgnoreCase> levelsOf(std::string_view fullName) {
    std::vector<StringIgnoreCase> levels;
    for (size_t slash = 0; slash != std::string_view::npos; fullName.remove_prefix(slash + 1)) {
        slash = fullName.find('/');
        levels.emplace_back(fullName.substr(0, slash));
    }
    return levels;
}

/// Ends and starts group elements until exactly `wanted` are open.
void moveToGroup(XMLWriter& writer, std::vector<StringIgnoreCase>& open, const std::vector<StringIgnoreCase>& wanted) {
    const size_t shared = std::mismatch(open.begin(), open.end(), wanted.begin(), wanted.end()).first - open.begin();
    for (size_t level = open.size(); level > shared; --level) {
        writer.writeEndElement();
    }
    for (size_t level = shared; level < wanted.size(); ++level) {
        writer.writeStartElement(kGroupElement);
        writer.writeAttributeString(kNameAttribute, wanted[level]);
    }
    open = wanted;
}

} // namespace

bool readXML(Stream& stream, Config::Groups& groups) {
    return Parser(groups).parse(&stream, "Config");
}

bool writeXML(const Config::Groups& groups, Stream& stream) {
    const std::vector<String> names = sortedNames(groups);
    // A file that could not be read back would lose every setting in it.
    if (std::any_of(names.begin(), names.end(),
                    [](const String& name) { return levelsOf(name.view()).size() > kDeepestGroup; })) {
        return false;
    }
    XMLWriter writer;
    writer.open(XMLWriter::Indented, &stream);
    writer.writeStartElement("config");
    std::vector<StringIgnoreCase> openGroups;
    for (const String& name : names) {
        moveToGroup(writer, openGroups, levelsOf(name.view()));
        for (const auto& [key, value] : *groups.access(name)) {
            writer.writeStartElement(kValueElement);
            writer.writeAttributeString(kNameAttribute, key);
            writer.writeContentString(value);
            writer.writeEndElement();
        }
    }
    moveToGroup(writer, openGroups, {});
    writer.writeEndElement();
    return writer.close();
}

} // namespace KTCore::ConfigForms
