#pragma once

#include "KTCore/xml/XMLWriter.h"

#include <initializer_list>

namespace KTNav {

/// An XML element that stays open for as long as this object lives, so that code nests as the document does.
class ScopedElement {
public:
    struct Attribute {
        const char* name;
        const char* value;
    };
    using Attributes = std::initializer_list<Attribute>;

    ScopedElement(KTCore::XMLWriter& writer, const char* name, Attributes attributes = {}) : m_writer(writer) {
        writer.writeStartElement(name);
        for (const Attribute& attribute : attributes) {
            writer.writeAttributeString(attribute.name, attribute.value);
        }
    }
    ~ScopedElement() { m_writer.writeEndElement(); }

    ScopedElement(const ScopedElement&) = delete;
    ScopedElement& operator=(const ScopedElement&) = delete;

private:
    KTCore::XMLWriter& m_writer;
};

/// Writes an element without children; it is empty unless given a text.
inline void writeLeaf(KTCore::XMLWriter& writer, const char* name, ScopedElement::Attributes attributes,
                      const char* text = nullptr) {
    const ScopedElement element(writer, name, attributes);
    if (text) {
        writer.writeContentString(text);
    }
}

} // namespace KTNav
