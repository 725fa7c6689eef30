#pragma once

#include "KTCore/asset/StringTable.h"
#include "KTCore/containers/Hash.h"

#include <vector>

namespace KTCore {

/// A string table read from XML. It never changes once loaded, so lookups take no lock.
///
///     <StringTable base="other_table">
///         <string id="greeting" value="Hello {0}"/>
///         <string id="farewell">Goodbye\n</string>
///     </StringTable>
///
/// The base table answers the ids that this one lacks or leaves empty. A backslash escapes the next character, and
/// makes a tab, a carriage return and a line feed of t, r and n.
class StringTableXML : public StringTable {
public:
    bool load(Stream* stream, int parameter) override;

protected:
    String _getString(const char* id, int argc, const char* const* argv) override;

private:
    class Parser;

    struct Piece {
        String text;
        bool isExpression = false;
    };

    Hash<StringIgnoreCase, std::vector<Piece>> m_strings;
    ObjectRef<StringTable> m_base;
};

} // namespace KTCore
