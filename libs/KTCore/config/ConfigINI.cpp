#include "KTCore/config/ConfigForms.h"

#include "KTCore/string/StringTokenizer.h"
#include "KTCore/system/Console.h"

#include <optional>
#include <sstream>
#include <string>

namespace KTCore::ConfigForms {
namespace {

constexpr const char* kDelimiters = "[]#;=";
constexpr const char* kLineEnd = "\r\n";

/// What is wrong with a line; nothing when it was read.
using Complaint = std::optional<String>;

std::optional<String> nextToken(StringTokenizer& tokens) {
    String token;
    if (!tokens.readToken(token)) {
        return std::nullopt;
    }
    token.trim();
    return token;
}

bool startsComment(const String& token) {
    return token == ";" || token == "#";
}

class LineReader {
public:
    explicit LineReader(Config::Groups& groups) : m_groups(groups) {}

    Complaint read(const std::string& line) {
        StringTokenizer tokens(line.c_str(), kDelimiters,
                               StringTokenizer::kQuotedStrings | StringTokenizer::kReturnDelimiters);
        const std::optional<String> first = nextToken(tokens);
        if (!first || startsComment(*first)) {
            return std::nullopt;
        }
        if (first->isEmpty()) {
            return tokens.expectToken('[') ? readGroup(tokens) : std::nullopt;
        }
        return *first == "[" ? readGroup(tokens) : readValue(*first, tokens);
    }

private:
    Complaint readGroup(StringTokenizer& tokens) {
        const std::optional<String> name = nextToken(tokens);
        if (!name) {
            return "missing opening '['";
        }
        if (name->isEmpty() || *name == "]") {
            return "missing group name";
        }
        m_group = &m_groups[*name];
        return tokens.expectToken(']') ? std::nullopt : Complaint("missing closing '['");
    }

    Complaint readValue(const String& key, StringTokenizer& tokens) {
        if (!m_group) {
            return "missing group";
        }
        const std::optional<String> separator = nextToken(tokens);
        if (!separator || startsComment(*separator)) {
            m_group->setString(key, "");
            return std::nullopt;
        }
        if (*separator != "=") {
            return String::formatted("missing equal sign for key '%s'", key.c_str());
        }
        const std::optional<String> value = nextToken(tokens);
        if (!value) {
            return String::formatted("missing value for key '%s'", key.c_str());
        }
        m_group->setString(key, *value);
        return std::nullopt;
    }

    Config::Groups& m_groups;
    Dictionary* m_group = nullptr;
};

bool holdsDelimiter(const String& text) {
    return text.view().find_first_of(kDelimiters) != std::string_view::npos;
}

/// The form has no escapes, and the reader trims even inside quotes.
bool canCarryValue(const String& text) {
    String trimmed = text;
    trimmed.trim();
    return trimmed == text && text.view().find_first_of("\"\n") == std::string_view::npos;
}

bool canCarryName(const String& name) {
    const bool isLoneDelimiter = name.getLength() == 1 && holdsDelimiter(name);
    return !name.isEmpty() && !isLoneDelimiter && canCarryValue(name);
}

String quotedIfNeeded(const String& text) {
    return holdsDelimiter(text) ? "\"" + text + "\"" : text;
}

bool writeGroup(const String& name, const Dictionary& values, Stream& stream) {
    String text = "[" + quotedIfNeeded(name) + "]" + kLineEnd;
    for (const auto& [key, value] : values) {
        if (!canCarryName(key) || !canCarryValue(value)) {
            return false;
        }
        text += quotedIfNeeded(key) + "=" + quotedIfNeeded(value) + kLineEnd;
    }
    text += kLineEnd;
    return canCarryName(name) && stream.writeBytes(text.view());
}

} // namespace

bool readINI(Stream& stream, Config::Groups& groups) {
    LineReader reader(groups);
    std::istringstream lines(stream.readToEnd());
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
        if (const Complaint complaint = reader.read(line)) {
            Console::printErrorAt(nullptr, stream.getName(), lineNumber, "%s", complaint->c_str());
            return false;
        }
    }
    return true;
}

bool writeINI(const Config::Groups& groups, Stream& stream) {
    for (const auto& [name, values] : groups) {
        if (!values.isEmpty() && !writeGroup(name, values, stream)) {
            return false;
        }
    }
    return true;
}

} // namespace KTCore::ConfigForms
