#pragma once

#include <compare>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

/// Lets the compiler check printf arguments; positions count from 1, and `this` counts.
#define KT_PRINTF(formatPosition, firstArgument) __attribute__((format(printf, formatPosition, firstArgument)))

namespace KTCore {

class Stream;

/// The libraries' text: zero-terminated, UTF-8 by convention, copy-on-write. Copies are cheap and may
/// be used on different threads. A null C string is the empty text.
///
/// It converts to and from `const char*`, std::string and std::string_view. Where the receiver takes
/// several of those (assigning to a std::string does), pick one with c_str(), str() or view().
class String {
public:
    /// As a length or count: up to the end of the text.
    static constexpr int kToEnd = -1;
    static constexpr int kNotFound = -1;
    static const String null;

    constexpr String() = default;
    String(const char* text);
    String(std::string text);
    String(std::string_view text);
    String(const char* text, int offset, int count);

    void set(const char* text, int length = kToEnd);
    /// Makes the string empty. The question is isEmpty().
    void empty() { m_buffer.reset(); }

    const char* c_str() const { return m_buffer ? m_buffer->c_str() : ""; }
    const std::string& str() const;
    std::string_view view() const { return m_buffer ? std::string_view(*m_buffer) : std::string_view(""); }
    operator const char*() const { return c_str(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return view(); }

    int getLength() const { return static_cast<int>(view().size()); }
    bool isEmpty() const { return view().empty(); }
    bool isShared() const { return m_buffer.use_count() > 1; }
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + getLength(); }

    /// The byte at the index; 0 outside the text.
    char at(int index) const { return index >= 0 && index < getLength() ? c_str()[index] : '\0'; }
    template <std::integral Index>
    char operator[](Index index) const {
        return at(static_cast<int>(index));
    }
    /// Makes the buffer private first. The index must lie within the text or on its terminator.
    template <std::integral Index>
    char& operator[](Index index) {
        return prepareWrite()[static_cast<std::size_t>(index)];
    }

    /// Ignores ASCII case. Stored orders depend on its exact value.
    std::uint32_t hash() const;
    explicit operator unsigned int() const { return hash(); }
    explicit operator unsigned long() const { return hash(); }

    /// Like strcmp; a null text is greater than every other.
    static int cmp(const char* first, const char* second);
    static int icmp(const char* first, const char* second);
    /// Compares `count` bytes ignoring case; with 0, tests whether `first` starts with `second`.
    static int nicmp(const char* first, const char* second, int count = 0);
    int cmp(const char* other) const { return cmp(c_str(), other); }
    int icmp(const char* other) const { return icmp(c_str(), other); }

    bool operator==(const String& other) const { return view() == other.view(); }
    bool operator==(const char* other) const { return cmp(other) == 0; }
    bool operator==(const std::string& other) const { return view() == other; }
    bool operator==(std::string_view other) const { return view() == other; }
    std::strong_ordering operator<=>(const String& other) const { return view() <=> other.view(); }

    String& append(const String& text);
    String& append(const char* text, int length = kToEnd);
    String& append(char character);
    String& operator+=(const String& text) { return append(text); }
    String& operator+=(const char* text) { return append(text); }
    String& operator+=(char character) { return append(character); }

    /// Removes what lies of the range within the text.
    void remove(int index, int count);
    void trimLeft();
    void trimRight();
    void trim();
    /// Case changes cover ASCII and the Latin-1 letters.
    void lowercase();
    void uppercase();
    /// Upper-cases the first letter of the range and each one after white space or '-'; lower-cases the rest.
    void capitalize(int start = 0, int count = kToEnd);
    void backslashToSlash();
    /// Percent-encodes the characters with a meaning in URLs. Bytes from 0x80 up stay as they are.
    void encodeURL();

    int find(int start, char character) const;
    String left(int count) const;
    String right(int count) const;

    /// Replaces the contents; the result may have any length.
    void format(const char* pattern, ...) KT_PRINTF(2, 3);
    static String formatted(const char* pattern, ...) KT_PRINTF(1, 2);
    static String formattedList(const char* pattern, va_list arguments) KT_PRINTF(1, 0);
    /// Writes at most size - 1 characters and a terminator.
    static void format(char* buffer, int size, const char* pattern, ...) KT_PRINTF(3, 4);

    static int getLength(const char* text);
    /// Copies at most size - 1 characters and always terminates.
    static void cpy(char* destination, int size, const char* source);
    static constexpr bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static constexpr bool isNumber(char c) { return c >= '0' && c <= '9'; }
    static constexpr bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static void uppercase(char* text, int maxCharacters = kToEnd);
    static void lowercase(char* text, int maxCharacters = kToEnd);
    /// DECODES XML character references in place. False, with the text partly decoded, for an unknown
    /// name or a reference without ';'.
    static bool encodeXML(char* text, int* length = nullptr);

    /// The stored form is a 16-bit length and the bytes. These return 0 on success. A text over 65535
    /// bytes is written cut and fails; one that does not fit the reader's buffer is skipped and fails.
    static int serializeTo(Stream* stream, const char* text, int length = kToEnd);
    static int serializeFrom(Stream* stream, char* buffer, int size);
    int serializeTo(Stream* stream) const;
    int serializeFrom(Stream* stream);

    /// A string table's text, expanded with the arguments; empty when table or text is missing.
    static String load(const char* table, const char* identifier, int argumentCount, const char* const* arguments);
    template <std::convertible_to<const char*>... Arguments>
    static String load(const char* table, const char* identifier, const Arguments&... arguments) {
        const char* const list[] = {static_cast<const char*>(arguments)..., nullptr};
        return load(table, identifier, static_cast<int>(sizeof...(arguments)), list);
    }

private:
    std::string& prepareWrite();

    std::shared_ptr<std::string> m_buffer;
};

/// Joins a String with a String, a C string, a standard string or a character, in either order.
template <class Left, class Right>
requires(std::derived_from<Left, String> || std::derived_from<Right, String>) &&
    (std::convertible_to<const Left&, String> ||
     std::same_as<Left, char>)&&(std::convertible_to<const Right&, String> || std::same_as<Right, char>)String
    operator+(const Left& left, const Right& right) {
    String joined;
    joined += left;
    joined += right;
    return joined;
}

std::ostream& operator<<(std::ostream& output, const String& text);

/// A String that equals another regardless of ASCII case; the key of case-blind tables.
class StringIgnoreCase : public String {
public:
    using String::String;
    StringIgnoreCase() = default;
    StringIgnoreCase(const String& text) : String(text) {}

    bool operator==(const StringIgnoreCase& other) const { return icmp(other.c_str()) == 0; }
    bool operator==(const char* other) const { return icmp(other) == 0; }
};

/// Reads one character of up to three bytes and returns the bytes consumed; anything else is '?'.
int UTF8toWCHAR(const char* text, std::uint16_t* codePoint);
/// Writes one to three bytes, without a terminator, and returns their number.
int WCHARtoUTF8(std::uint16_t codePoint, char* output);

} // namespace KTCore

template <>
struct std::hash<KTCore::String> {
    std::size_t operator()(const KTCore::String& text) const { return std::hash<std::string_view>()(text.view()); }
};

template <>
struct std::hash<KTCore::StringIgnoreCase> {
    std::size_t operator()(const KTCore::StringIgnoreCase& text) const { return text.hash(); }
};
