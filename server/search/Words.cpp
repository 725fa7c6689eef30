#include "server/search/Words.h"

#include "KTNav/address/StateAbbreviations.h"
#include "server/base/Text.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace Services {
namespace {

/// In UTF-8 the letters U+00C0 to U+00FF are this byte and then one of 0x80 to 0xBF; the small ones come second.
constexpr char kAccentedLead = '\xC3';
constexpr unsigned char kFirstAccented = 0x80;
constexpr std::string_view kUnaccented = "aaaaaaaceeeeiiiidnooooo ouuuuytsaaaaaaaceeeeiiiidnooooo ouuuuyty";
constexpr size_t kAccentedCapitals = kUnaccented.size() / 2;
constexpr std::string_view kCurlyApostrophe = "\u2019";

const std::map<std::string_view, std::string_view> kAbbreviations = {
    {"street", "st"},    {"saint", "st"},     {"avenue", "ave"},      {"av", "ave"},        {"boulevard", "blvd"},
    {"bd", "blvd"},      {"road", "rd"},      {"drive", "dr"},        {"lane", "ln"},       {"court", "ct"},
    {"place", "pl"},     {"circle", "cir"},   {"parkway", "pkwy"},    {"highway", "hwy"},   {"freeway", "fwy"},
    {"terrace", "ter"},  {"square", "sq"},    {"expressway", "expy"}, {"turnpike", "tpke"}, {"crescent", "cres"},
    {"pky", "pkwy"},     {"blv", "blvd"},     {"alley", "aly"},       {"trail", "trl"},     {"mount", "mt"},
    {"fort", "ft"},      {"north", "n"},      {"south", "s"},         {"east", "e"},        {"west", "w"},
    {"northeast", "ne"}, {"northwest", "nw"}, {"southeast", "se"},    {"southwest", "sw"},  {"first", "1st"},
    {"second", "2nd"},   {"third", "3rd"},    {"fourth", "4th"},      {"fifth", "5th"},     {"sixth", "6th"},
    {"seventh", "7th"},  {"eighth", "8th"},   {"ninth", "9th"},       {"tenth", "10th"},    {"eleventh", "11th"},
    {"twelfth", "12th"},
};

const std::set<std::string, std::less<>> kDirections = {"n", "s", "e", "w", "ne", "nw", "se", "sw"};
/// What a street is, as address words: a point of the compass before one of these is the street's name ("E St").
const std::set<std::string, std::less<>> kStreetKinds = {
    "st",  "ave", "blvd", "rd", "dr",   "ln",   "ct",   "pl",  "cir", "pkwy",
    "hwy", "fwy", "ter",  "sq", "expy", "tpke", "cres", "aly", "trl", "way",
};

const std::set<std::string, std::less<>> kArticles = {"the", "la", "le", "les", "el", "los", "las", "il"};
/// The article that French writes "l'" before a vowel, where plain words join it to the word ("l'Annonciade").
const std::string kElidedArticle = "l";
/// The letters that begin a word after "l'": the vowels, and an h that is not sounded.
constexpr std::string_view kLettersAfterElision = "aeiouh";
/// The articles and prepositions that French writes as one letter and an apostrophe before such a letter ("d'Ostende",
/// "l'Annonciade"), where plain words join them to the word; people type them apart, or leave them out.
const std::vector<std::string> kElisions = {"d", kElidedArticle};
/// The words that may follow a route's number for the way that it runs ("I-70 W", "I-70 WB", "SR 315 Northbound").
const std::set<std::string, std::less<>> kWaysOfRoutes = {
    "n", "s", "e", "w", "nb", "sb", "eb", "wb", "northbound", "southbound", "eastbound", "westbound",
};

/// A kind of numbered route, by the address words that may stand before its number; the map writes the first.
struct RouteKind {
    std::vector<Words> prefixes;
    /// Whether the routes are a state's, which the map may also write with the state's code ("OH 315").
    bool isOfState;
};

const std::string kStateRoutePrefix = "sr";
const std::vector<RouteKind> kRouteKinds = {
    {{{"i"}, {"interstate"}, {"interstate", "hwy"}}, false},
    {{{"us"}, {"us", "route"}, {"us", "rte"}, {"us", "rt"}, {"us", "hwy"}}, false},
    // "St" is also how people shorten "State" ("St Rte 161").
    {{{kStateRoutePrefix},
      {"state", "route"},
      {"state", "rte"},
      {"state", "rt"},
      {"state", "hwy"},
      {"st", "route"},
      {"st", "rte"},
      {"st", "rt"}},
     true},
};
/// The words before a number that name a route of no particular kind ("Route 315").
const std::vector<Words> kRoutesOfAnyKind = {{"route"}, {"rte"}, {"rt"}};

/// The position in kUnaccented of the letter that starts at `at`, or a position beyond it.
size_t accentedIndex(std::string_view text, size_t at) {
    const bool leads = text[at] == kAccentedLead && at + 1 < text.size();
    return leads ? static_cast<size_t>(static_cast<unsigned char>(text[at + 1]) - kFirstAccented) : kUnaccented.size();
}

/// The code of the state that the words before a route's number name, alone ("Ohio 315") or before a kind of route
/// that is a state's or of no kind ("Ohio Rt 315", "OH SR 315"); empty when they name none.
std::string stateOfRoute(const Words& prefix) {
    for (auto kind = prefix.begin() + 1; kind <= prefix.end(); ++kind) {
        const Words named(kind, prefix.end());
        const auto isStateKind = [&](const RouteKind& routes) {
            return routes.isOfState &&
                   std::find(routes.prefixes.begin(), routes.prefixes.end(), named) != routes.prefixes.end();
        };
        const bool isKindOfState =
            named.empty() ||
            std::find(kRoutesOfAnyKind.begin(), kRoutesOfAnyKind.end(), named) != kRoutesOfAnyKind.end() ||
            std::any_of(kRouteKinds.begin(), kRouteKinds.end(), isStateKind);
        if (const std::string state = stateCodeOf(Words(prefix.begin(), kind)); isKindOfState && !state.empty()) {
            return state;
        }
    }
    return "";
}

bool canFollowElision(const std::string& word) {
    return kLettersAfterElision.find(word.front()) != std::string_view::npos;
}

} // namespace

Words plainWords(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (const size_t index = accentedIndex(text, i); index < kUnaccented.size()) {
            plain += kUnaccented[index];
            ++i;
        } else if (text.substr(i).starts_with(kCurlyApostrophe)) {
            i += kCurlyApostrophe.size() - 1;
        } else if (byte != '\'' && byte != '.') {
            plain += std::isalnum(byte) || !isascii(byte) ? text[i] : ' ';
        }
    }
    Words words = split(lowerCase(plain), " ");
    std::erase(words, "");
    return words;
}

Words addressWords(std::string_view text) {
    Words words = plainWords(text);
    for (std::string& word : words) {
        if (const auto abbreviation = kAbbreviations.find(word); abbreviation != kAbbreviations.end()) {
            word = abbreviation->second;
        }
    }
    return words;
}

std::pair<std::string_view, size_t> fractionSignAt(std::string_view text) {
    static const std::vector<std::pair<std::string_view, std::string_view>> kFractionSigns = {
        {"\u00BD", "1/2"}, {"\u00BC", "1/4"}, {"\u00BE", "3/4"}};
    for (const auto& [sign, fraction] : kFractionSigns) {
        if (text.starts_with(sign)) {
            return {fraction, sign.size()};
        }
    }
    return {};
}

std::string houseNumberKey(std::string_view number) {
    std::string text;
    for (size_t i = 0; i < number.size(); ++i) {
        if (const auto [fraction, signBytes] = fractionSignAt(number.substr(i)); !fraction.empty()) {
            text += ' ' + std::string(fraction);
            i += signBytes - 1;
        } else {
            text += number[i];
        }
    }
    const auto isDigit = [](char letter) { return std::isdigit(static_cast<unsigned char>(letter)) != 0; };
    std::string key;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto letter = static_cast<unsigned char>(text[i]);
        const size_t next = std::min(text.find_first_not_of(' ', i + 1), text.size());
        const bool followsDigit = !key.empty() && isDigit(key.back());
        if (std::isalnum(letter) && isascii(letter)) {
            key += static_cast<char>(std::tolower(letter));
        } else if ((letter == '-' || letter == '/') && followsDigit && next < text.size() && isDigit(text[next])) {
            // "12-14" and "12 - 14" are one range, and "1/2" a fraction.
            key += static_cast<char>(letter);
            i = next - 1;
        } else if (letter == ' ' && followsDigit) {
            const size_t slash = std::min(text.find_first_not_of("0123456789", next), text.size());
            if (slash > next && slash + 1 < text.size() && text[slash] == '/' && isDigit(text[slash + 1])) {
                key += ' ';
            }
        }
    }
    return key;
}

bool isFraction(std::string_view word) {
    const size_t slash = word.find('/');
    const auto isNumber = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return slash != std::string_view::npos && isNumber(word.substr(0, slash)) && isNumber(word.substr(slash + 1));
}

bool isHouseNumberSuffix(std::string_view letters) {
    static const std::set<std::string, std::less<>> kSuffixWords = {"bis", "ter"};
    return (letters.size() == 1 && std::islower(static_cast<unsigned char>(letters.front())) != 0) ||
           kSuffixWords.contains(letters);
}

Words withoutDirections(const Words& words) {
    auto first = words.begin();
    while (words.end() - first > 1 && kDirections.contains(*first) && !kStreetKinds.contains(*(first + 1))) {
        ++first;
    }
    return Words(first, words.end());
}

Words withoutArticle(const Words& words) {
    return words.size() > 1 && kArticles.contains(words.front()) ? Words(words.begin() + 1, words.end()) : words;
}

Words withElidedArticle(const Words& words) {
    if (words.empty() || !canFollowElision(words.front())) {
        return words;
    }
    Words elided = words;
    elided.front() = kElidedArticle + elided.front();
    return elided;
}

Words elidedWords(std::string_view name) {
    std::string apart;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.substr(i).starts_with(kCurlyApostrophe)) {
            i += kCurlyApostrophe.size() - 1;
            apart += ' ';
        } else {
            apart += name[i] == '\'' ? ' ' : name[i];
        }
    }
    const Words parted = addressWords(apart);
    const Words joined = addressWords(name);
    Words elided;
    for (size_t i = 0; i + 1 < parted.size(); ++i) {
        const std::string word = parted[i] + parted[i + 1];
        const bool isElision = std::find(kElisions.begin(), kElisions.end(), parted[i]) != kElisions.end();
        if (isElision && canFollowElision(parted[i + 1]) &&
            std::find(joined.begin(), joined.end(), word) != joined.end()) {
            elided.push_back(word);
        }
    }
    return elided;
}

Words withElisionsJoined(const Words& words, const std::function<bool(const std::string&)>& isElided) {
    Words joined;
    for (size_t i = 0; i < words.size(); ++i) {
        const bool elides = i + 1 < words.size() && isElided(words[i] + words[i + 1]);
        joined.push_back(elides ? words[i] + words[i + 1] : words[i]);
        i += elides ? 1 : 0;
    }
    return joined;
}

std::vector<Words> withElisionsAdded(const Words& words, const std::function<bool(const std::string&)>& isElided) {
    std::vector<Words> readings;
    for (const std::string& elision : kElisions) {
        Words reading = words;
        for (std::string& word : reading) {
            if (isElided(elision + word)) {
                word = elision + word;
            }
        }
        if (reading != words) {
            readings.push_back(std::move(reading));
        }
    }
    return readings;
}

std::vector<std::vector<Words>> routeSpellings(const Words& asked, const std::set<std::string>& states) {
    const auto isNumber = [](const std::string& word) {
        return std::isdigit(static_cast<unsigned char>(word.front()));
    };
    Words words = asked;
    // The way that a route runs is no part of its name.
    if (words.size() > 2 && kWaysOfRoutes.contains(words.back()) && isNumber(words[words.size() - 2])) {
        words.pop_back();
    }
    if (words.size() < 2 || !isNumber(words.back())) {
        return {};
    }
    const Words prefix(words.begin(), words.end() - 1);
    const std::string state = stateOfRoute(prefix);
    const auto spelled = [&](const std::vector<std::string>& firsts) {
        std::vector<Words> spellings;
        for (const std::string& first : firsts) {
            if (Words spelling{first, words.back()}; spelling != asked) {
                spellings.push_back(std::move(spelling));
            }
        }
        return spellings;
    };
    // "Ohio 315" is written "OH 315" or "SR 315" on a map of Ohio, and nowhere else.
    if (!state.empty()) {
        if (!states.contains(state)) {
            return {};
        }
        return {spelled({kStateRoutePrefix, lowerCase(state)})};
    }
    const bool isOfAnyKind =
        std::find(kRoutesOfAnyKind.begin(), kRoutesOfAnyKind.end(), prefix) != kRoutesOfAnyKind.end();
    std::vector<std::vector<Words>> kinds;
    for (const RouteKind& kind : kRouteKinds) {
        if (!isOfAnyKind && std::find(kind.prefixes.begin(), kind.prefixes.end(), prefix) == kind.prefixes.end()) {
            continue;
        }
        std::vector<std::string> firsts = {kind.prefixes.front().front()};
        if (kind.isOfState) {
            for (const std::string& state : states) {
                firsts.push_back(lowerCase(state));
            }
        }
        kinds.push_back(spelled(firsts));
    }
    return kinds;
}

std::string capitals(std::string_view text) {
    std::string upper = upperCase(text);
    for (size_t i = 0; i < upper.size(); ++i) {
        const size_t index = accentedIndex(upper, i);
        if (index >= kAccentedCapitals && index + 1 < kUnaccented.size() && kUnaccented[index] != ' ') {
            upper[i + 1] = static_cast<char>(kFirstAccented + index - kAccentedCapitals);
        }
    }
    return upper;
}

std::string stateCodeOf(const Words& words) {
    static const std::map<Words, std::string> codes = [] {
        std::map<Words, std::string> byWords;
        for (const KTNav::StateAbbreviation& state : KTNav::USStateAbbreviations) {
            byWords[addressWords(state.abbreviation)] = state.abbreviation;
            byWords[addressWords(state.name)] = state.abbreviation;
        }
        return byWords;
    }();
    const auto found = codes.find(words);
    return found == codes.end() ? "" : found->second;
}

} // namespace Services
