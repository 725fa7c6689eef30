#pragma once

#include "KTCore/stream/Stream.h"

#include <list>
#include <memory>
#include <vector>

namespace KTCore {

/// The small subset of XML Schema that XMLParser validates against: which elements and attributes may stand where.
/// Occurrence limits and data types are recorded for the reader's own checks, not enforced.
class XMLSchema : public Object {
public:
    enum class DataType { None = 0, String = 1, Int32 = 2 };

    struct Attribute {
        String name;
        DataType dataType = DataType::None;
    };

    struct Element {
        static constexpr int kUnlimited = -1;

        /// Names ignore case; null when nothing of that name is declared.
        const Element* findChild(const char* childName) const;
        const Attribute* findAttribute(const char* attributeName) const;

        String name;
        DataType dataType = DataType::None;
        int id = 0; ///< Counts from 1 in document order.
        int minOccurs = 0;
        int maxOccurs = kUnlimited;
        Element* parent = nullptr;
        std::list<Element> children;
        std::vector<Attribute> attributes;
    };

    /// Reads a schema document; errors are logged.
    bool initialize(Stream* stream);
    /// The declaration of the document's root element; null until a schema has been read.
    Element* getRootWidget() { return m_root.get(); }

private:
    std::unique_ptr<Element> m_root;
};

} // namespace KTCore
