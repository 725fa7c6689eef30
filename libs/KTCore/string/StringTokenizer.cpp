#include "KTCore/string/StringTokenizer.h"

#include "KTCore/stream/BufferedStream.h"
#include "KTCore/string/Convert.h"

#include <algorithm>

namespace KTCore {
namespace {

constexpr unsigned kChunkBytes = 8192;
/// The stream is read this far ahead on a thread of its own, while the text is being split.
constexpr int kReadAheadBytes = 10 * static_cast<int>(kChunkBytes);
/// The longest mark that the scanner looks for: the start or end of a comment.
constexpr std::size_t kLookAheadBytes = 2;

} // namespace

StringTokenizer::StringTokenizer(const char* text, const char* delimiters, unsigned flags)
    : m_buffer(text ? text : ""), m_flags(flags) {
    setDelimiters(delimiters);
}

StringTokenizer::StringTokenizer(Stream* stream, const char* delimiters, unsigned flags)
    : StringTokenizer("", delimiters, flags) {
    if (has(kChunked) && stream) {
        m_chunkSource = makeRef<BufferedStream>(stream, kReadAheadBytes);
    } else if (stream) {
        m_buffer = stream->readToEnd();
        m_buffer.resize(std::min(m_buffer.size(), m_buffer.find('\0')));
    }
}

StringTokenizer::~StringTokenizer() = default;

void StringTokenizer::setDelimiters(const char* delimiters) {
    const auto mark = [this](std::string_view characters, Kind kind) {
        for (const char character : characters) {
            m_kinds[static_cast<unsigned char>(character)] = kind;
        }
    };
    constexpr const char* kWhitespace = "\t\n\r ";
    m_kinds.fill(Kind::Ordinary);
    if (has(kSkipWhitespace)) {
        mark(kWhitespace, Kind::Separator);
    }
    mark(delimiters ? delimiters : kWhitespace, Kind::Delimiter);
}

bool StringTokenizer::readToken() {
    markTokenStart();
    m_token.empty();
    const bool found = scanToken();
    m_lastWasDelimiter = isDelimiterToken();
    m_done |= !found;
    return found;
}

bool StringTokenizer::readToken(String& token) {
    const bool found = readToken();
    token = m_token;
    return found;
}

String StringTokenizer::readString() {
    readToken();
    return m_token;
}

int StringTokenizer::readInt32() {
    return Convert::toInt32(readString());
}

float StringTokenizer::readFloat() {
    return Convert::toFloat(readString());
}

double StringTokenizer::readDouble() {
    return Convert::toDouble(readString());
}

bool StringTokenizer::expectToken(char character) {
    if (!readToken()) {
        return false;
    }
    const bool expected = m_token == std::string_view(&character, 1);
    if (!expected) {
        unreadToken();
    }
    return expected;
}

void StringTokenizer::unreadToken() {
    if (m_chunkSource.isNull()) {
        m_position = m_tokenStart;
        m_line = m_tokenLine;
        m_lastWasDelimiter = m_followedDelimiter;
    }
}

bool StringTokenizer::readEOL(String& line) {
    markTokenStart();
    line.empty();
    if (atEnd()) {
        return false;
    }
    takeThrough("\n", &line);
    return true;
}

void StringTokenizer::refill() {
    m_buffer.erase(0, m_position);
    m_position = 0;
    const std::size_t unread = m_buffer.size();
    m_buffer.resize(unread + kChunkBytes);
    const int count = m_chunkSource->read(m_buffer.data() + unread, kChunkBytes);
    m_buffer.resize(unread + static_cast<std::size_t>(std::max(count, 0)));
}

bool StringTokenizer::atEnd() {
    if (m_chunkSource && m_buffer.size() - m_position < kLookAheadBytes) {
        refill();
    }
    return m_position == m_buffer.size();
}

bool StringTokenizer::lookingAt(std::string_view text) {
    return !atEnd() && std::string_view(m_buffer).substr(m_position).starts_with(text);
}

char StringTokenizer::take() {
    const char character = m_buffer[m_position++];
    if (character == '\n') {
        ++m_line;
    }
    return character;
}

void StringTokenizer::markTokenStart() {
    m_tokenStart = m_position;
    m_tokenLine = m_line;
    m_followedDelimiter = m_lastWasDelimiter;
}

bool StringTokenizer::isDelimiterToken() const {
    return m_token.getLength() == 1 && kindOf(m_token.at(0)) == Kind::Delimiter;
}

void StringTokenizer::skipWhitespace() {
    while (has(kSkipWhitespace) && !atEnd() && String::isWhitespace(m_buffer[m_position])) {
        take();
    }
}

bool StringTokenizer::skipComment() {
    const bool toEndOfLine = lookingAt("//");
    if (!toEndOfLine && !lookingAt("/*")) {
        return false;
    }
    m_position += kLookAheadBytes;
    takeThrough(toEndOfLine ? "\n" : "*/", nullptr);
    skipWhitespace();
    return true;
}

bool StringTokenizer::takeThrough(std::string_view terminator, String* taken) {
    while (!lookingAt(terminator)) {
        if (atEnd()) {
            return false;
        }
        const char character = take();
        if (taken) {
            taken->append(character);
        }
    }
    for (std::size_t count = 0; count < terminator.size(); ++count) {
        take();
    }
    return true;
}

bool StringTokenizer::scanToken() {
    if (has(kReturnDelimiters) && !m_followedDelimiter && !atEnd() && kindOf(m_buffer[m_position]) == Kind::Delimiter) {
        m_token += take();
        return true;
    }
    skipWhitespace();
    while (!atEnd()) {
        if (has(kSkipComments) && skipComment()) {
            continue;
        }
        const char character = m_buffer[m_position];
        if (has(kQuotedStrings) && character == '"') {
            take();
            return takeThrough("\"", &m_token) || !m_token.isEmpty();
        }
        if (kindOf(character) != Kind::Ordinary) {
            if (!has(kReturnDelimiters)) {
                take();
            }
            return true;
        }
        if (take() != '\0') {
            m_token += character;
        }
    }
    return !m_token.isEmpty();
}

} // namespace KTCore
