#include "tests/fuzz/MarkupMutator.h"

#include <algorithm>
#include <array>

namespace Fuzz {
namespace {

using Random = std::minstd_rand;

constexpr std::array kExtremeNumbers{"0",   "1",    "-1",    "2",          "90",          "-180",
                                     "255", "256",  "32768", "65536",      "2147483647",  "-2147483648",
                                     "nan", "-inf", "1e38",  "0.00000001", "99999999999", "1e308"};

struct Range {
    size_t start = 0;
    size_t length = 0;
};

/// Up to, and without, the end; empty when either is missing.
Range between(size_t start, size_t end) {
    return start < end && end != std::string::npos ? Range{start, end - start} : Range{};
}

size_t anywhere(const std::string& document, Random& random) {
    return random() % document.size();
}

Range pickElement(const std::string& document, Random& random) {
    const size_t start = document.find('<', anywhere(document, random));
    const Range tag = between(start, document.find('>', start));
    if (tag.length == 0) {
        return {};
    }
    const std::string name = document.substr(start + 1, document.find_first_of(" />", start) - start - 1);
    const std::string ending = document[start + tag.length - 1] == '/' ? "/>" : "</" + name + ">";
    const Range element = between(start, document.find(ending, start));
    return element.length == 0 ? Range{} : Range{start, element.length + ending.size()};
}

void replaceNumber(std::string& document, Random& random) {
    const size_t digit = document.find_first_of("0123456789", anywhere(document, random));
    const char* const kNumberCharacters = "-.0123456789";
    const Range number = between(document.find_last_not_of(kNumberCharacters, digit) + 1,
                                 document.find_first_not_of(kNumberCharacters, digit));
    if (number.length > 0) {
        document.replace(number.start, number.length, kExtremeNumbers[random() % kExtremeNumbers.size()]);
    }
}

void shortenValue(std::string& document, Random& random) {
    const size_t start = anywhere(document, random);
    const size_t end = document.find_first_of("<>\"=", start);
    if (end != std::string::npos && (document[end] == '<' || document[end] == '"')) {
        document.erase(start, end - start);
    }
}

void dropElement(std::string& document, Random& random) {
    const Range element = pickElement(document, random);
    document.erase(element.start, element.length);
}

void repeatElement(std::string& document, Random& random) {
    const Range element = pickElement(document, random);
    document.insert(element.start, document.substr(element.start, element.length));
}

void copyElementElsewhere(std::string& document, Random& random) {
    const Range element = pickElement(document, random);
    const size_t place = std::min(document.find('<', anywhere(document, random)), document.size());
    document.insert(place, document.substr(element.start, element.length));
}

} // namespace

void mutateMarkup(std::string& document, Random& random) {
    constexpr std::array kChanges{replaceNumber, replaceNumber, shortenValue,
                                  dropElement,   repeatElement, copyElementElsewhere};
    if (!document.empty()) {
        kChanges[random() % kChanges.size()](document, random);
    }
}

} // namespace Fuzz
