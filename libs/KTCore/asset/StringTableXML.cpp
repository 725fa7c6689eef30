#include "KTCore/asset/StringTableXML.h"

#include "KTCore/asset/StringTemplate.h"
#include "KTCore/xml/XMLParser.h"

namespace KTCore {
namespace {

char unescaped(char character) {
    switch (character) {
    case 't':
        return '\t';
    case 'r':
        return '\r';
    case 'n':
        return '\n';
    default:
        return character;
    }
}

bool isTemplate(std::string_view text) {
    return text.starts_with('{') && !text.starts_with("{{");
}

} // namespace

class StringTableXML::Parser : public XMLParser {
public:
    explicit Parser(StringTableXML& table) : m_table(table) {}

private:
    enum Type { Ignored = kDocument, Table, Text };

    int onStartElement(const char* name, const Dictionary& attributes, int parentType) override {
        if (parentType == kDocument && String::icmp(name, "StringTable") == 0) {
            if (const char* base = attributes.getString("base", nullptr)) {
                m_table.m_base = StringTable::find(base);
            }
            return Table;
        }
        return parentType == Table && String::icmp(name, "string") == 0 ? startString(attributes) : kReject;
    }

    bool onContent(int type, const char* text, int length) override {
        if (type == Text && length > 0) {
            addString(text);
        }
        return true;
    }

    Type startString(const Dictionary& attributes) {
        m_id = attributes.getString("id");
        if (m_id.isEmpty()) {
            reportError("missing 'id' attribute");
            return Ignored;
        }
        if (const char* value = attributes.getString("value", nullptr)) {
            addString(value);
        }
        return Text;
    }

    void addString(std::string_view text) {
        if (std::vector<Piece>* pieces = m_table.m_strings.alloc(m_id)) {
            cutIntoPieces(text, *pieces);
        } else {
            reportError("duplicate string id '%s'", m_id.c_str());
        }
    }

    void cutIntoPieces(std::string_view text, std::vector<Piece>& pieces) {
        while (!text.empty()) {
            if (!isTemplate(text)) {
                takeLiteralCharacter(text, pieces);
                continue;
            }
            const size_t closingBrace = 1 + StringTemplate::findOutsideBraces(text.substr(1), "}");
            if (closingBrace == text.size()) {
                reportError("missing closing '}'");
                return;
            }
            pieces.push_back({text.substr(0, closingBrace + 1), true});
            text.remove_prefix(closingBrace + 1);
        }
    }

    static void takeLiteralCharacter(std::string_view& text, std::vector<Piece>& pieces) {
        if (pieces.empty() || pieces.back().isExpression) {
            pieces.emplace_back();
        }
        const bool isEscape = text.size() > 1 && (text[0] == '\\' || text[0] == '{');
        pieces.back().text += isEscape ? unescaped(text[1]) : text[0];
        text.remove_prefix(isEscape ? 2 : 1);
    }

    StringTableXML& m_table;
    String m_id;
};

bool StringTableXML::load(Stream* stream, int) {
    return Parser(*this).parse(stream, filename(), XMLParser::KeepWhitespace);
}

String StringTableXML::_getString(const char* id, int argc, const char* const* argv) {
    if (isTemplate(id)) {
        return argumentToString(this, id, argc, argv);
    }
    const std::vector<Piece>* pieces = m_strings.access(id);
    if (!pieces || pieces->empty()) {
        return m_base ? m_base->getString(id, argc, argv) : String();
    }
    String text;
    for (const Piece& piece : *pieces) {
        text += piece.isExpression ? argumentToString(this, piece.text, argc, argv) : piece.text;
    }
    return text;
}

} // namespace KTCore
