#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"

#include <array>
#include <cstddef>
#include <string>

namespace KTCore {

/// Splits a text or a stream into tokens. Without a delimiter string, white space delimits. Two
/// delimiters in a row have an empty token between them.
class StringTokenizer {
public:
    enum Flag : unsigned {
        kSkipComments = 1,     ///< both C++ styles
        kQuotedStrings = 2,    ///< a double-quoted run is one token, without its quotes
        kReturnDelimiters = 4, ///< each delimiter is a token of its own
        kSkipWhitespace = 8,   ///< white space separates tokens and is skipped before one
        kChunked = 16,         ///< a stream is read piece by piece instead of whole
    };

    /// Works on its own copy of the text.
    explicit StringTokenizer(const char* text, const char* delimiters = nullptr, unsigned flags = 0);
    /// Reads from the stream's current position.
    explicit StringTokenizer(Stream* stream, const char* delimiters = nullptr, unsigned flags = 0);
    StringTokenizer(const StringTokenizer&) = delete;
    StringTokenizer& operator=(const StringTokenizer&) = delete;
    ~StringTokenizer();

    void setDelimiters(const char* delimiters);

    /// Reads the next token into getToken(); false at the end.
    bool readToken();
    /// At the end the string is emptied.
    bool readToken(String& token);
    String readString();
    int readInt32();
    float readFloat();
    double readDouble();
    void skipToken() { readToken(); }
    /// Consumes the next token only when it is exactly this character.
    bool expectToken(char character);
    /// Steps back over the last token; does nothing in chunked mode.
    void unreadToken();
    /// The rest of the current line without its line feed; false at the end.
    bool readEOL(String& line);

    /// True once a read has found no more tokens.
    bool isDone() const { return m_done; }
    const String& getToken() const { return m_token; }
    /// Counted from 1.
    int getLine() const { return m_line; }

private:
    enum class Kind : unsigned char { Ordinary, Delimiter, Separator };

    bool has(Flag flag) const { return (m_flags & flag) != 0; }
    Kind kindOf(char character) const { return m_kinds[static_cast<unsigned char>(character)]; }
    void refill();
    bool atEnd();
    bool lookingAt(std::string_view text);
    char take();
    void markTokenStart();
    bool isDelimiterToken() const;
    void skipWhitespace();
    bool skipComment();
    /// False when the input ends before the terminator.
    bool takeThrough(std::string_view terminator, String* taken);
    bool scanToken();

    std::string m_buffer;
    ObjectRef<Stream> m_chunkSource;
    unsigned m_flags;
    std::size_t m_position = 0;
    std::size_t m_tokenStart = 0;
    int m_line = 1;
    int m_tokenLine = 1;
    bool m_done = false;
    bool m_followedDelimiter = false;
    bool m_lastWasDelimiter = false;
    String m_token;
    std::array<Kind, 256> m_kinds{};
};

} // namespace KTCore
