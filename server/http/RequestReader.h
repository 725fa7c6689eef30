#pragma once

#include "server/http/Http.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Services {

/// Reads the requests of one connection from its bytes, in whatever pieces they come. It stops after each head,
/// so that the request can be refused before its body is read, and never holds more than the largest body.
class RequestReader {
public:
    enum class State {
        /// Wants more of the head.
        Head,
        /// Has the head; call readBody() to go on, or stop reading.
        HeadRead,
        Body,
        Complete,
        /// The status and reason say why; the connection can take no further request.
        Failed,
    };

    static constexpr size_t kLargestHeadBytes = 64 << 10;

    /// No body can be larger than that, whatever readBody() allows.
    explicit RequestReader(size_t largestBodyBytes);

    /// Takes what it can of the bytes: it stops at the end of a head and at the end of a request. Returns how many.
    size_t feed(std::string_view bytes);
    /// Fails, as too large, a body that is larger than this one may be.
    void readBody(size_t largestBodyBytes);
    /// Makes ready for the next request on the connection.
    void next();

    State state() const { return m_state; }
    /// Whether any byte of the current request has come.
    bool hasBegun() const { return m_state != State::Head || m_headBytes > 0; }
    /// Complete once the state is; before that, what the head holds.
    const Request& request() const { return m_request; }
    Request takeRequest() { return std::move(m_request); }
    HttpStatus failure() const { return m_failure; }
    const std::string& reason() const { return m_reason; }
    /// Whether the connection may carry another request after this one.
    bool keepsAlive() const { return m_keepsAlive; }
    bool expectsContinue() const;
    /// Once the head is read: whether a body follows it.
    bool hasBody() const { return m_framing == Framing::Chunked || m_bytesLeft > 0; }

private:
    enum class Framing { None, Length, Chunked };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    size_t feedHead(std::string_view bytes);
    size_t feedBody(std::string_view bytes);
    size_t feedChunked(std::string_view bytes);
    /// Takes bytes up to a line feed into m_line; true once the line is whole.
    bool takeLine(std::string_view bytes, size_t& used, size_t longest);
    void readRequestLine(std::string_view line);
    void readHeaderLine(std::string_view line);
    void endHead();
    void appendBody(std::string_view bytes);
    void complete();
    void fail(HttpStatus status, std::string reason);

    size_t m_largestBodyBytes;
    /// Of the request in hand.
    size_t m_bodyLimit;
    State m_state = State::Head;
    std::string m_line;
    size_t m_headBytes = 0;
    bool m_hasRequestLine = false;
    Request m_request;
    std::string m_version;
    Framing m_framing = Framing::None;
    ChunkStep m_chunkStep = ChunkStep::Size;
    size_t m_bytesLeft = 0;
    bool m_keepsAlive = true;
    HttpStatus m_failure = kBadRequest;
    std::string m_reason;
};

/// The fields of a multipart form, in a request's `body` and `parts`. False when the body is no such form.
bool readMultipart(Request& request, std::string_view contentType);

/// The bytes to send of a body of this size for a Range header: none, for a range that cannot be served.
struct ByteRange {
    size_t first = 0;
    size_t last = 0;
};
std::optional<ByteRange> rangeOf(std::string_view header, size_t bodyBytes);

} // namespace Services
