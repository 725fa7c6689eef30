#include "KTAudio/speech/TTSTranslator.h"

#include "KTCore/Errors.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTCore/xml/XMLParser.h"

#include <algorithm>

namespace KTAudio {

using namespace KTCore;

class TTSTranslator::Parser : public XMLParser {
public:
    explicit Parser(TTSTranslator& translator) : m_translator(translator) {}

private:
    enum Type { RuleSet = 1, Rule };

    int onStartElement(const char* element, const Dictionary& attributes, int parentType) override {
        const StringIgnoreCase name(element);
        if (parentType != RuleSet) {
            return parentType == kDocument && name == "translator" ? RuleSet : kReject;
        }
        const char id = attributes.getString("id")[0];
        if (name == "token") {
            m_translator.m_tokenTypes.push_back(tokenType(id, attributes.getString("match")));
        } else if (name == "translate-pattern") {
            m_translator.m_patterns.push_back(translation(attributes, attributes.getBool("final")));
        } else if (name == "translate-token") {
            m_translator.m_tokenTranslations[id].push_back(translation(attributes, true));
        } else {
            return kReject;
        }
        return Rule;
    }

    static TokenType tokenType(char id, const char* match) {
        if (match[0] == '@') {
            return {id, match + 1, RegEx()};
        }
        return {id, "", RegEx(match, RegEx::kIgnoreCase)};
    }

    static Translation translation(const Dictionary& attributes, bool isFinal) {
        return {RegEx(attributes.getString("match"), RegEx::kIgnoreCase), attributes.getString("replace"), isFinal};
    }

    TTSTranslator& m_translator;
};

int TTSTranslator::initialize(Stream* stream) {
    return Parser(*this).parse(stream) ? ERROR_NONE : ERROR_FAILED;
}

String TTSTranslator::translate(const char* name) const {
    std::vector<String> words;
    String types;
    StringTokenizer tokens(name, "", StringTokenizer::kQuotedStrings | StringTokenizer::kSkipWhitespace);
    for (String word; tokens.readToken(word);) {
        const std::optional<char> type = typeOf(word);
        if (!type) {
            return {};
        }
        words.push_back(word);
        types += *type;
    }
    types = translate(types, m_patterns);

    String spoken;
    for (int index = 0; index < std::min(static_cast<int>(words.size()), types.getLength()); ++index) {
        const auto rules = m_tokenTranslations.find(types.at(index));
        spoken += rules == m_tokenTranslations.end() ? words[index] : translate(words[index], rules->second);
        spoken += ' ';
    }
    spoken.trimRight();
    return spoken;
}

String TTSTranslator::translate(String text, const std::vector<Translation>& rules) {
    for (const Translation& rule : rules) {
        String replaced;
        if (rule.pattern.replace(text, rule.replacement, replaced)) {
            text = replaced;
            if (rule.isFinal) {
                break;
            }
        }
    }
    return text;
}

std::optional<char> TTSTranslator::typeOf(const String& word) const {
    for (const TokenType& type : m_tokenTypes) {
        if (type.table.isEmpty() ? type.pattern.matchExact(word) : !String::load(type.table, word).isEmpty()) {
            return type.id;
        }
    }
    return std::nullopt;
}

} // namespace KTAudio
