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
    StringTokenizer tokens(name, "", StringTokenizer::kQuotedStrings | StringTokenizer::kSkipWhitespace);
    for (String word; tokens.readToken(word);) {
        splitOffMarks(word.str(), words);
    }
    String types;
    for (const String& word : words) {
        const std::optional<char> type = typeOf(word);
        if (!type) {
            return {};
        }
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

/// A mark between two names of a sign is a word of its own, also when it is written against one of them: "Town St-
/// Rich St". A dash or a semicolon never joins the parts of one name, so it stands apart wherever it is written:
/// "Rich St–Town St"; a hyphen or a slash inside a word may ("Wilkes-Barre", "I-395").
void TTSTranslator::splitOffMarks(std::string_view word, std::vector<String>& words) {
    constexpr std::string_view kDividers[] = {"–", "—", ";"};
    size_t at = std::string_view::npos;
    size_t length = 0;
    for (const std::string_view divider : kDividers) {
        const size_t found = word.find(divider);
        if (found < at) {
            at = found;
            length = divider.size();
        }
    }
    if (at == std::string_view::npos) {
        splitOffEndMarks(word, words);
        return;
    }
    if (at > 0) {
        splitOffEndMarks(word.substr(0, at), words);
    }
    words.emplace_back(word.substr(at, length));
    if (at + length < word.size()) {
        splitOffMarks(word.substr(at + length), words);
    }
}

void TTSTranslator::splitOffEndMarks(std::string_view word, std::vector<String>& words) {
    constexpr std::string_view kMarks = "-/;";
    const size_t first = word.find_first_not_of(kMarks);
    if (first == std::string_view::npos) {
        words.emplace_back(word);
        return;
    }
    const size_t last = word.find_last_not_of(kMarks);
    if (first > 0) {
        words.emplace_back(word.substr(0, first));
    }
    words.emplace_back(word.substr(first, last + 1 - first));
    if (last + 1 < word.size()) {
        words.emplace_back(word.substr(last + 1));
    }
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
