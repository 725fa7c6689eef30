#include "KTCore/xml/XMLSchema.h"

#include "KTCore/xml/XMLParser.h"

#include <algorithm>

namespace KTCore {
namespace {

enum Type {
    Document = XMLParser::kDocument,
    Schema,
    ElementDeclaration,
    SimpleType,
    ComplexType,
    Choice,
    Sequence,
    AttributeDeclaration,
    Restriction,
    Include,
};

struct Rule {
    Type parent;
    const char* name;
    Type type;
};

constexpr Rule kGrammar[] = {
    {Document, "xs:schema", Schema},
    {Document, "xs:element", ElementDeclaration},
    {Document, "xs:simpleType", SimpleType},
    {Document, "xs:include", Include},
    {Schema, "xs:element", ElementDeclaration},
    {Schema, "xs:simpleType", SimpleType},
    {Schema, "xs:include", Include},
    {ElementDeclaration, "xs:complexType", ComplexType},
    {SimpleType, "xs:restriction", Restriction},
    {ComplexType, "xs:attribute", AttributeDeclaration},
    {ComplexType, "xs:choice", Choice},
    {ComplexType, "xs:sequence", Sequence},
    {Choice, "xs:element", ElementDeclaration},
    {Sequence, "xs:element", ElementDeclaration},
};

XMLSchema::DataType declaredDataType(const Dictionary& attributes) {
    const char* name = attributes.getString("type", "");
    if (String::icmp(name, "xs:string") == 0) {
        return XMLSchema::DataType::String;
    }
    return String::icmp(name, "int32") == 0 ? XMLSchema::DataType::Int32 : XMLSchema::DataType::None;
}

template <class Declarations>
auto* findByName(const Declarations& declarations, const char* name) {
    const auto found = std::find_if(declarations.begin(), declarations.end(), [name](const auto& declaration) {
        return String::icmp(declaration.name.c_str(), name) == 0;
    });
    return found == declarations.end() ? nullptr : &*found;
}

class SchemaParser : public XMLParser {
public:
    explicit SchemaParser(std::unique_ptr<XMLSchema::Element>& root) : m_root(root) {}

private:
    int onStartElement(const char* name, const Dictionary& attributes, int parentType) override {
        const auto rule = std::find_if(std::begin(kGrammar), std::end(kGrammar), [&](const Rule& candidate) {
            return candidate.parent == parentType && String::icmp(candidate.name, name) == 0;
        });
        if (rule == std::end(kGrammar)) {
            return kReject;
        }
        if (rule->type == ElementDeclaration) {
            openDeclaration(attributes);
        } else if (rule->type == AttributeDeclaration) {
            m_open->attributes.push_back({attributes.getString("name", ""), declaredDataType(attributes)});
        }
        return rule->type;
    }

    bool onEndElement(int type) override {
        if (type == ElementDeclaration) {
            m_open = m_open->parent;
        }
        return true;
    }

    void openDeclaration(const Dictionary& attributes) {
        if (!m_open) {
            m_root = std::make_unique<XMLSchema::Element>();
        }
        XMLSchema::Element& element = m_open ? m_open->children.emplace_back() : *m_root;
        element.name = attributes.getString("name", "");
        element.dataType = declaredDataType(attributes);
        element.id = ++m_lastId;
        element.minOccurs = attributes.getInt32("minoccurs", 0);
        element.maxOccurs = attributes.getInt32("maxoccurs", XMLSchema::Element::kUnlimited);
        element.parent = m_open;
        m_open = &element;
    }

    std::unique_ptr<XMLSchema::Element>& m_root;
    XMLSchema::Element* m_open = nullptr;
    int m_lastId = 0;
};

} // namespace

const XMLSchema::Element* XMLSchema::Element::findChild(const char* childName) const {
    return findByName(children, childName);
}

const XMLSchema::Attribute* XMLSchema::Element::findAttribute(const char* attributeName) const {
    return findByName(attributes, attributeName);
}

bool XMLSchema::initialize(Stream* stream) {
    return SchemaParser(m_root).parse(stream, "XML Schema");
}

} // namespace KTCore
