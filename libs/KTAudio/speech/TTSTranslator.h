#pragma once

#include "KTCore/stream/Stream.h"
#include "KTCore/string/RegEx.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace KTAudio {

/// Rewrites a street name for speaking, "N Main St" into "North Main Street", by the rules of a voice.
///
/// Every word gets the one-character type of the first `token` rule that accepts it. The `translate-pattern` rules then
/// rewrite the string of types, so that a word's meaning can depend on its neighbours. Last, each word is rewritten by
/// the first `translate-token` rule of its type that matches. Patterns ignore case.
class TTSTranslator : public KTCore::Object {
public:
    /// Reads the rule file; what is wrong with it is logged.
    int initialize(KTCore::Stream* stream);

    /// Empty when a word has no type.
    KTCore::String translate(const char* name) const;

private:
    class Parser;

    struct TokenType {
        char id = 0;
        /// The string table that knows the words of this type; empty for a type defined by its pattern.
        KTCore::String table;
        KTCore::RegEx pattern;
    };

    struct Translation {
        KTCore::RegEx pattern;
        KTCore::String replacement;
        bool isFinal = false;
    };

    static KTCore::String translate(KTCore::String text, const std::vector<Translation>& rules);
    static void splitOffMarks(std::string_view word, std::vector<KTCore::String>& words);
    static void splitOffEndMarks(std::string_view word, std::vector<KTCore::String>& words);
    std::optional<char> typeOf(const KTCore::String& word) const;

    std::vector<TokenType> m_tokenTypes;
    std::vector<Translation> m_patterns;
    std::map<char, std::vector<Translation>> m_tokenTranslations;
};

} // namespace KTAudio
