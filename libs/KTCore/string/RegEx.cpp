#include "KTCore/string/RegEx.h"

#include "KTCore/system/Console.h"

#include <array>
#include <charconv>
#include <optional>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace KTCore {

class RegExCompiled {
public:
    explicit RegExCompiled(pcre2_code* compiled) : code(compiled, pcre2_code_free) {}

    const std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code;
};

namespace {

PCRE2_SPTR bytesOf(const char* text) {
    return reinterpret_cast<PCRE2_SPTR>(text);
}

/// The matches of one pattern in one text.
class Matcher {
public:
    Matcher(const RegExCompiled& pattern, const char* text)
        : m_code(pattern.code.get()), m_text(text ? text : ""),
          m_data(pcre2_match_data_create_from_pattern(m_code, nullptr), pcre2_match_data_free) {}

    bool find(std::size_t from, std::uint32_t options) {
        m_groupsSet = pcre2_match(m_code, bytesOf(m_text.data()), m_text.size(), from, options, m_data.get(), nullptr);
        return m_groupsSet > 0;
    }

    int groupCount() const { return static_cast<int>(pcre2_get_ovector_count(m_data.get())); }
    std::size_t start(int index = 0) const { return pcre2_get_ovector_pointer(m_data.get())[2 * index]; }
    std::size_t end(int index = 0) const { return pcre2_get_ovector_pointer(m_data.get())[2 * index + 1]; }
    std::string_view text() const { return m_text; }

    std::string_view group(int index) const {
        const bool tookPart = index >= 0 && index < m_groupsSet && start(index) != PCRE2_UNSET;
        return tookPart ? m_text.substr(start(index), end(index) - start(index)) : std::string_view();
    }

    /// What a '$' followed by this name, number or sign stands for.
    std::optional<std::string_view> reference(std::string_view name) const {
        const std::pair<std::string_view, std::string_view> signs[] = {
            {"$", "$"},
            {"&", group(0)},
            {"`", m_text.substr(0, start())},
            {"'", m_text.substr(end())},
            {"+", group(m_groupsSet - 1)},
            {"_", m_text},
        };
        for (const auto& [sign, value] : signs) {
            if (name == sign) {
                return value;
            }
        }
        int index = 0;
        if (name.empty() || std::from_chars(name.begin(), name.end(), index).ptr != name.end()) {
            index = pcre2_substring_number_from_name(m_code, bytesOf(std::string(name).c_str()));
        }
        return index >= 0 ? std::optional(group(index)) : std::nullopt;
    }

private:
    const pcre2_code* m_code;
    std::string_view m_text;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> m_data;
    int m_groupsSet = 0;
};

/// Takes a reference, or else one plain character, off the front of the replacement and returns its text.
std::string_view takePiece(std::string_view& replacement, const Matcher& match) {
    constexpr std::string_view kBraced = "${";
    std::string_view name = replacement.substr(1, 1);
    std::size_t length = 1 + name.size();
    if (const std::size_t close = replacement.find('}'); replacement.starts_with(kBraced) && close != name.npos) {
        name = replacement.substr(kBraced.size(), close - kBraced.size());
        length = close + 1;
    }
    const auto referenced = replacement.starts_with('$') ? match.reference(name) : std::nullopt;
    const std::string_view piece = referenced.value_or(replacement.substr(0, 1));
    replacement.remove_prefix(referenced ? length : 1);
    return piece;
}

bool startsWithCaseSwitch(std::string_view text) {
    return text.starts_with("\\U") || text.starts_with("\\L") || text.starts_with("\\E");
}

void appendReplacement(String& output, std::string_view replacement, const Matcher& match) {
    while (!replacement.empty()) {
        char caseSwitch = 'E';
        if (startsWithCaseSwitch(replacement)) {
            caseSwitch = replacement[1];
            replacement.remove_prefix(2);
        }
        String run;
        while (!replacement.empty() && !startsWithCaseSwitch(replacement)) {
            run += takePiece(replacement, match);
        }
        if (caseSwitch == 'U') {
            run.uppercase();
        } else if (caseSwitch == 'L') {
            run.lowercase();
        }
        output += run;
    }
}

void reportFaultyPattern(const char* pattern, int error, std::size_t offset) {
    constexpr std::size_t kLongestMessage = 256;
    std::array<char, kLongestMessage> message{};
    pcre2_get_error_message(error, reinterpret_cast<PCRE2_UCHAR*>(message.data()), message.size());
    Console::printError("RegEx", "%s at offset %zu of \"%s\"", message.data(), offset, pattern);
}

} // namespace

RegEx::RegEx() = default;
RegEx::RegEx(RegEx&&) noexcept = default;
RegEx& RegEx::operator=(RegEx&&) noexcept = default;
RegEx::~RegEx() = default;

RegEx::RegEx(const char* pattern, unsigned char flags) {
    setPattern(pattern, flags);
}

void RegEx::setPattern(const char* pattern, unsigned char flags) {
    m_compiled.reset();
    if (!pattern) {
        return;
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    const std::uint32_t options = (flags & kIgnoreCase) != 0 ? PCRE2_CASELESS : 0;
    if (pcre2_code* code = pcre2_compile(bytesOf(pattern), PCRE2_ZERO_TERMINATED, options, &error, &offset, nullptr)) {
        m_compiled = std::make_unique<RegExCompiled>(code);
    } else {
        reportFaultyPattern(pattern, error, offset);
    }
}

bool RegEx::matchExact(const char* text, MatchResults* results) const {
    if (!hasPattern()) {
        return false;
    }
    Matcher match(*m_compiled, text);
    if (!match.find(0, PCRE2_ANCHORED | PCRE2_ENDANCHORED)) {
        return false;
    }
    if (results) {
        // Filled aside: the text may be a group of an earlier match in these results.
        MatchResults groups;
        for (int index = 0; index < match.groupCount(); ++index) {
            groups.add(match.group(index));
        }
        *results = std::move(groups);
    }
    return true;
}

bool RegEx::replace(const char* text, const char* replacement, String& output) const {
    if (!hasPattern()) {
        return false;
    }
    Matcher match(*m_compiled, text);
    String result;
    std::size_t copied = 0;
    std::uint32_t options = 0;
    bool replaced = false;
    while (match.find(copied, options)) {
        result += match.text().substr(copied, match.start() - copied);
        appendReplacement(result, replacement ? replacement : "", match);
        copied = match.end();
        options = match.start() == match.end() ? PCRE2_NOTEMPTY_ATSTART : 0;
        replaced = true;
    }
    output = result + match.text().substr(copied);
    return replaced;
}

} // namespace KTCore
