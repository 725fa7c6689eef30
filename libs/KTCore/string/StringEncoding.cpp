// What String knows of characters: UTF-8, letter case, and the escapes of URLs and XML.

#include "KTCore/string/Convert.h"
#include "KTCore/string/String.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace KTCore {
namespace {

constexpr int kContinuationBits = 6;
constexpr unsigned kContinuationMark = 0x80;
constexpr unsigned kContinuationPayload = 0x3F;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

/// The UTF-8 sequences of one to four bytes.
struct Sequence {
    unsigned leadMark;
    unsigned leadPayload;
    std::uint32_t lastCodePoint;
};
constexpr std::array<Sequence, 4> kSequences{
    {{0x00, 0x7F, 0x7F}, {0xC0, 0x1F, 0x7FF}, {0xE0, 0x0F, 0xFFFF}, {0xF0, 0x07, kLastCodePoint}}};
constexpr int kLongestWideSequence = 3;

int writeUTF8(std::uint32_t codePoint, char* output) {
    std::size_t continuations = 0;
    while (codePoint > kSequences[continuations].lastCodePoint) {
        ++continuations;
    }
    for (std::size_t index = continuations; index > 0; --index) {
        output[index] = static_cast<char>(kContinuationMark | (codePoint & kContinuationPayload));
        codePoint >>= kContinuationBits;
    }
    output[0] = static_cast<char>(kSequences[continuations].leadMark | codePoint);
    return static_cast<int>(continuations) + 1;
}

std::optional<unsigned> readSequence(const char* text, int length) {
    const Sequence& sequence = kSequences[static_cast<std::size_t>(length) - 1];
    unsigned value = static_cast<unsigned char>(text[0]);
    if ((value & ~sequence.leadPayload) != sequence.leadMark) {
        return std::nullopt;
    }
    value &= sequence.leadPayload;
    for (int index = 1; index < length; ++index) {
        const unsigned byte = static_cast<unsigned char>(text[index]);
        if ((byte & ~kContinuationPayload) != kContinuationMark) {
            return std::nullopt;
        }
        value = value << kContinuationBits | (byte & kContinuationPayload);
    }
    return value;
}

constexpr int kCaseDistance = 'a' - 'A';

bool isCapital(int codePoint) {
    return (codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= u'À' && codePoint <= u'Þ' && codePoint != u'×');
}

int toUpper(int codePoint) {
    return isCapital(codePoint - kCaseDistance) ? codePoint - kCaseDistance : codePoint;
}

int toLower(int codePoint) {
    return isCapital(codePoint) ? codePoint + kCaseDistance : codePoint;
}

void changeCase(char* text, int maxCharacters, int (*change)(int)) {
    for (int done = 0; *text && done != maxCharacters; ++done) {
        std::uint16_t codePoint = 0;
        const int length = UTF8toWCHAR(text, &codePoint);
        std::array<char, kLongestWideSequence> changed{};
        const auto changedPoint = static_cast<std::uint16_t>(change(codePoint));
        // An over-long form of a letter would shrink; it stays as it is.
        if (changedPoint != codePoint && WCHARtoUTF8(changedPoint, changed.data()) == length) {
            std::copy_n(changed.begin(), length, text);
        }
        text += length;
    }
}

/// The code point that the text between '&' and ';' stands for.
std::optional<std::uint32_t> resolveReference(const String& name) {
    if (name.at(0) == '#') {
        const std::uint32_t codePoint = name.at(1) == 'x'
                                            ? Convert::hexToDec(name.c_str() + std::strlen("#x"))
                                            : static_cast<std::uint32_t>(Convert::toInt32(name.c_str() + 1));
        return codePoint <= kLastCodePoint ? std::optional(codePoint) : std::nullopt;
    }
    constexpr std::pair<const char*, char> kEntities[] = {
        {"quot", '"'}, {"amp", '&'}, {"apos", '\''}, {"lt", '<'}, {"gt", '>'}};
    for (const auto& [entity, character] : kEntities) {
        if (name.icmp(entity) == 0) {
            return character;
        }
    }
    return std::nullopt;
}

} // namespace

int UTF8toWCHAR(const char* text, std::uint16_t* codePoint) {
    for (int length = 1; length <= kLongestWideSequence; ++length) {
        if (const std::optional<unsigned> value = readSequence(text, length)) {
            *codePoint = static_cast<std::uint16_t>(*value);
            return length;
        }
    }
    *codePoint = '?';
    return 1;
}

int WCHARtoUTF8(std::uint16_t codePoint, char* output) {
    return writeUTF8(codePoint, output);
}

void String::uppercase(char* text, int maxCharacters) {
    changeCase(text, maxCharacters, toUpper);
}

void String::lowercase(char* text, int maxCharacters) {
    changeCase(text, maxCharacters, toLower);
}

void String::uppercase() {
    uppercase(prepareWrite().data());
}

void String::lowercase() {
    lowercase(prepareWrite().data());
}

void String::capitalize(int start, int count) {
    start = std::clamp(start, 0, getLength());
    const int stop = start + (count < 0 ? getLength() - start : std::min(count, getLength() - start));
    char* text = prepareWrite().data();
    bool startsWord = true;
    for (int index = start; index < stop; ++index) {
        changeCase(text + index, 1, startsWord ? toUpper : toLower);
        startsWord = isWhitespace(text[index]) || text[index] == '-';
    }
}

void String::encodeURL() {
    constexpr std::string_view kReserved = " \"#$%&+,/;<=>?@[\\]^`{|}~";
    String encoded;
    for (const char character : view()) {
        if (kReserved.find(character) == std::string_view::npos) {
            encoded += character;
        } else {
            encoded += formatted("%%%02x", static_cast<unsigned>(character));
        }
    }
    *this = encoded;
}

bool String::encodeXML(char* text, int* length) {
    // A reference is never shorter than its character, so writing cannot overtake reading.
    char* output = text;
    for (const char* input = text; *input; ++input) {
        if (*input != '&') {
            *output++ = *input;
            continue;
        }
        const char* nameEnd = std::strchr(++input, ';');
        const auto codePoint = nameEnd ? resolveReference(std::string_view(input, nameEnd)) : std::nullopt;
        if (!codePoint) {
            return false;
        }
        output += writeUTF8(*codePoint, output);
        input = nameEnd;
    }
    *output = '\0';
    if (length) {
        *length = static_cast<int>(output - text);
    }
    return true;
}

} // namespace KTCore
