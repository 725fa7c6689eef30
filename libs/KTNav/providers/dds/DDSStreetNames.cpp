// The part of DDSUtils that reads the service's notation for street names.

#include "KTNav/providers/dds/DDSUtils.h"

#include "KTCore/string/RegEx.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTNav/providers/ElementReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace KTNav {

namespace {

using KTCore::RegEx;
using KTCore::String;

bool matches(const std::optional<RegEx>& condition, const char* text) {
    return !condition || condition->matchExact(text);
}

/// Group 1 of a pattern that matches the whole text.
std::optional<String> extract(const RegEx& pattern, const char* text) {
    RegEx::MatchResults match;
    if (!pattern.matchExact(text, &match)) {
        return std::nullopt;
    }
    return match.getGroup(1);
}

/// One way to recognise a kind of shield.
struct ShieldTable {
    ShieldTable(Street::Shield kind, const char* name, const char* token = nullptr, const char* text = nullptr)
        : shield(kind), match(name, RegEx::kIgnoreCase) {
        if (token) {
            tokenMatch.emplace(token, RegEx::kIgnoreCase);
        }
        if (text) {
            textMatch.emplace(text, RegEx::kIgnoreCase);
        }
    }

    Street::Shield shield;
    /// Fits the route's name; group 1 is the number.
    RegEx match;
    /// Further conditions, on the name's token and on the whole street-name text.
    std::optional<RegEx> tokenMatch;
    std::optional<RegEx> textMatch;
};

struct Patterns {
    RegEx regexRoute{R"(^:RN(?::(?:NS|CN))?/(.*?)(?:(?::\w{3})?/.*?/(.*?)(?:/.*)?)?$)"};
    RegEx regexTo{R"(^:TO/(.*)$)"};
    RegEx regexExit{R"(^:EX/(.*?)(?:/.*)?$)"};
    RegEx regexStreet{R"(^(?::CN/)?([^:].*?)(?::\w{3})?(?://.*)?)"};
    RegEx regexBusiness{R"(^(.*)(?:-(BL|BR))$)"};
    RegEx regexCleanShield{R"(^(.*?)((?:\s{1,}?[A-Z]{2,}?)|(?:-.*))?$)", RegEx::kIgnoreCase};
    RegEx regexDirection{R"(^(.*?)\s(N|S|E|W)$)", RegEx::kIgnoreCase};

    /// The first row that fits decides, so the special cases stand first.
    const ShieldTable regexShieldTable[10] = {
        {Street::Shield::QuebecAutoroute, R"(^AUT-(\w.*)$)", R"(^.*?/CAN\d.*?$)"},
        {Street::Shield::QuebecRoute, R"(^RTE-(\w.*)$)", R"(^.*:FRE.*?/CAN\d.*?$)"},
        {Street::Shield::TransCanada, R"(^HWY-(\w.*)$)", nullptr, ".*TRANS CANADA HWY.*"},
        {Street::Shield::CountyRoad, R"(^CR-(\w.*))"},
        {Street::Shield::Route, R"(^(?:ROUTE|RTE|RT)-(\w.*))"},
        {Street::Shield::Highway, R"(^(?:HWY|HIGHWAY)-(\w.*))"},
        {Street::Shield::Interstate, R"(^I-(\w.*))"},
        {Street::Shield::USRoute, R"(^US-(\w.*))"},
        {Street::Shield::StateRoute,
         "^(?:AL|AK|AZ|AR|CA|CO|CT|DE|DC|FL|GA|HI|ID|IL|IN|IA|KS|KY|LA|ME|MD|MA|MI|MN|MS|MO|MT|NE|NV|NH|NJ|NM|NY|NC|ND|"
         R"(OH|OK|OR|PA|PR|RI|SC|SD|TN|TX|UT|VT|VA|WA|WV|WI|WY)-(\w.*))"},
        {Street::Shield::Generic, R"(^[A-Z]{1,3}-(\w.*))"},
    };
};

std::unique_ptr<const Patterns> g_patterns;

bool isOrdered(int flags) {
    return (flags & DDSUtils::kAppendNames) == 0;
}

void addPlainName(const char* name, Street::Direction direction, Street& street, int flags) {
    street.addName(captializeString(name).c_str(), direction, Street::Shield::None, nullptr, isOrdered(flags));
}

void addShieldedName(const char* name, Street::Direction direction, Street::Shield shield, const String& number,
                     Street& street, int flags) {
    const std::optional<String> businessNumber = extract(g_patterns->regexBusiness, number.c_str());
    const String plainNumber = businessNumber.value_or(number);
    const String shieldText = extract(g_patterns->regexCleanShield, plainNumber.c_str()).value_or(plainNumber);
    const String label = direction == Street::Direction::None
                             ? String(name)
                             : String::formatted("%s %s", name, Street::directionToString(direction));

    Street::Name* added = street.addName(label.c_str(), direction, shield, shieldText.c_str(), isOrdered(flags));
    if (added && businessNumber) {
        added->flags |= Street::Name::kFlagBusiness;
    }
}

/// The places and routes that a sign points to, such as "I-5 N(SACRAMENTO)".
void addTowardNames(const char* udm, const char* toward, Street& street, int flags) {
    KTCore::StringTokenizer pieces(toward, "()", 0);
    for (String piece; pieces.readToken(piece);) {
        String name = piece;
        Street::Direction direction = Street::Direction::None;
        if (RegEx::MatchResults match; g_patterns->regexDirection.matchExact(piece.c_str(), &match)) {
            name = match.getGroup(1);
            direction = Street::stringToDirection(match.getGroup(2).c_str());
        }
        if (!DDSUtils::parseRouteName(udm, name.c_str(), name.c_str(), direction, street, flags)) {
            addPlainName(name.c_str(), direction, street, flags);
        }
    }
}

void addToken(const char* udm, const char* token, Street& street, int flags) {
    if (sameText(token, "ramp")) {
        if (!street.isExitRamp()) {
            street.setType(Street::Type::Ramp);
        }
    } else if (const auto toward = extract(g_patterns->regexTo, token)) {
        if ((flags & DDSUtils::kIgnoreToward) == 0) {
            addTowardNames(udm, toward->c_str(), street, flags);
        }
    } else if (RegEx::MatchResults route; g_patterns->regexRoute.matchExact(token, &route)) {
        const Street::Direction direction = Street::stringToDirection(route.getGroup(2).left(1).c_str());
        DDSUtils::parseRouteName(udm, token, route.getGroup(1).c_str(), direction, street, flags);
    } else if (const auto exitNumber = extract(g_patterns->regexExit, token)) {
        if ((flags & DDSUtils::kIgnoreExits) == 0) {
            street.setExitNumber(exitNumber->c_str());
        }
    } else if (const auto name = extract(g_patterns->regexStreet, token)) {
        addPlainName(name->c_str(), Street::Direction::None, street, flags);
    }
}

/// One to three characters, a hyphen and a digit.
bool looksLikeRouteNumber(std::string_view piece) {
    constexpr size_t kLongestPrefix = 3;
    for (size_t hyphen = 1; hyphen <= kLongestPrefix && hyphen + 1 < piece.size(); ++hyphen) {
        if (piece[hyphen] == '-' && String::isNumber(piece[hyphen + 1])) {
            return true;
        }
    }
    return false;
}

/// I to XXXIX, as kings, popes and numbered streets carry them. Longer numerals are spelled like words (Mix, Liv, Dix),
/// so only these are kept whole.
bool isRomanNumeral(std::string_view word) {
    constexpr size_t kMostTens = 3;
    static constexpr std::array<std::string_view, 10> kUnits{"",  "I",  "II",  "III",  "IV",
                                                             "V", "VI", "VII", "VIII", "IX"};
    const auto capital = [](char letter) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    };
    const auto sameLetters = [&](std::string_view first, std::string_view second) {
        return std::ranges::equal(first, second, [&](char letter, char other) { return capital(letter) == other; });
    };
    // Up to three tens, each an X, and then the units.
    for (size_t tens = 0; tens <= kMostTens && tens <= word.size(); ++tens) {
        if (tens > 0 && capital(word[tens - 1]) != 'X') {
            break;
        }
        const std::string_view units = word.substr(tens);
        if (std::ranges::any_of(kUnits, [&](std::string_view unit) { return sameLetters(units, unit); })) {
            return !word.empty();
        }
    }
    return false;
}

/// Whether the range holds capitals and small letters both, as a name written by hand does: "O'Donnell Street".
bool isMixedCase(const String& text, int start, int stop) {
    bool upper = false;
    bool lower = false;
    for (int index = start; index < stop; ++index) {
        const auto character = static_cast<unsigned char>(text.at(index));
        upper = upper || std::isupper(character) != 0;
        lower = lower || std::islower(character) != 0;
    }
    return upper && lower;
}

/// Capitalises the range as names are written, keeping Roman numerals in capitals: "Boulevard Charles III". A range
/// that is written so already stays as it is, since its small words and inner capitals are not ours to guess:
/// "Boulevard du Larvotto", "Fort McHenry".
void capitalizeName(String& text, int start, int count) {
    const int stop = count < 0 ? text.getLength() : std::min(text.getLength(), start + count);
    if (isMixedCase(text, start, stop)) {
        return;
    }
    text.capitalize(start, count);
    // A word is a run of letters; bytes of other scripts belong to the word, so that "Vié" is no numeral.
    const auto inWord = [](char character) {
        return String::isAlpha(character) || static_cast<unsigned char>(character) >= 0x80 || character == '\'';
    };
    for (int index = start; index < stop;) {
        int end = index;
        while (end < stop && inWord(text.at(end))) {
            ++end;
        }
        if (isRomanNumeral(std::string_view(text.c_str() + index, static_cast<size_t>(end - index)))) {
            for (int letter = index; letter < end; ++letter) {
                text[letter] = static_cast<char>(std::toupper(static_cast<unsigned char>(text.at(letter))));
            }
        }
        index = std::max(end, index + 1);
    }
}

} // namespace

void DDS_initialize() {
    g_patterns = std::make_unique<Patterns>();
}

void DDS_shutdown() {
    g_patterns.reset();
}

String captializeString(const char* text) {
    String copy(text);
    capitalizeName(copy, 0, String::kToEnd);
    return copy;
}

void DDSUtils::parseUDM(const char* udm, Street& street, int flags) {
    KTCore::StringTokenizer tokens(udm, "\\", 0);
    for (String token; tokens.readToken(token);) {
        addToken(udm, token.c_str(), street, flags);
    }
}

bool DDSUtils::parseRouteName(const char* udm, const char* token, const char* name, Street::Direction direction,
                              Street& street, int flags) {
    for (const ShieldTable& row : g_patterns->regexShieldTable) {
        const std::optional<String> number = extract(row.match, name);
        if (number && matches(row.tokenMatch, token) && matches(row.textMatch, udm)) {
            addShieldedName(name, direction, row.shield, *number, street, flags);
            return true;
        }
    }
    return false;
}

Street::Type DDSUtils::parseRoaduse(const char* code) {
    switch (code[0]) {
    case '1':
        return Street::Type::LimitedAccess;
    case '2':
        return Street::Type::Arterial;
    case '3':
        return Street::Type::Secondary;
    case '4':
        return Street::Type::Local;
    case '8':
        return Street::Type::Rotary;
    case '9':
        return code[1] == '3' ? Street::Type::Exit : Street::Type::Ramp;
    default:
        return Street::Type::Unclassified;
    }
}

void DDSUtils::beautifyString(String& text) {
    const std::string original = text.c_str();
    for (size_t start = 0; start < original.size();) {
        const size_t end = std::min(original.find('/', start), original.size());
        while (start < end && String::isWhitespace(original[start])) {
            ++start;
        }
        if (start < end && !looksLikeRouteNumber(std::string_view(original).substr(start, end - start))) {
            capitalizeName(text, static_cast<int>(start), static_cast<int>(end - start));
        }
        start = end + 1;
    }
}

} // namespace KTNav
