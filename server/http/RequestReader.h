#pragma once

#include "server/http/Http.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace Services {

/// The bytes that the bodies of all requests in hand may hold together, so that many large uploads at once cannot
/// exhaust memory. Any thread may take from it and give back to it.
class BodyBudget {
public:
    explicit BodyBudget(size_t bytes) : m_bytes(bytes), m_left(bytes) {}
    BodyBudget(const BodyBudget&) = delete;
    BodyBudget& operator=(const BodyBudget&) = delete;

    /// False, with nothing taken, when that would pass the budget.
    bool take(size_t bytes);
    void giveBack(size_t bytes) { m_left.fetch_add(bytes); }
    /// All of it: a body larger than that can never be read.
    size_t bytes() const { return m_bytes; }
    size_t left() const { return m_left.load(); }

private:
    const size_t m_bytes;
    std::atomic<size_t> m_left;
};

/// What one request holds of a budget; given back when it goes.
class BudgetShare {
public:
    explicit BudgetShare(BodyBudget* budget = nullptr) : m_budget(budget) {}
    BudgetShare(BudgetShare&& other) noexcept : m_budget(other.m_budget), m_bytes(std::exchange(other.m_bytes, 0)) {}
    BudgetShare& operator=(BudgetShare&& other) noexcept;
    ~BudgetShare() { giveBack(); }

    /// Always true without a budget.
    bool take(size_t bytes);
    void giveBack();
    BodyBudget* budget() const { return m_budget; }
    /// Whether the budget could ever hold so many bytes.
    bool couldHold(size_t bytes) const { return bytes <= mostBytes(); }
    /// The whole budget; without one, no limit.
    size_t mostBytes() const;

private:
    BodyBudget* m_budget;
    size_t m_bytes = 0;
};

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

    /// No body can be larger than that, whatever readBody() allows. With a budget, a body that the whole budget could
    /// never hold fails as too large, before it is read when its length is known; one that finds the budget spent
    /// fails as unavailable for now, once the bytes that would pass it come.
    explicit RequestReader(size_t largestBodyBytes, BodyBudget* budget = nullptr);

    /// Takes what it can of the bytes: it stops at the end of a head and at the end of a request. Returns how many.
    size_t feed(std::string_view bytes);
    /// Fails, as too large, a body that is larger than this one may be.
    void readBody(size_t largestBodyBytes);
    /// Makes ready for the next request on the connection, and gives back what the last one took of the budget.
    void next();

    State state() const { return m_state; }
    /// Whether any byte of the current request has come.
    bool hasBegun() const { return m_state != State::Head || m_headBytes > 0; }
    /// Complete once the state is; before that, what the head holds.
    const Request& request() const { return m_request; }
    Request takeRequest() { return std::move(m_request); }
    /// What the request in hand holds of the budget, to go with it once taken; the reader keeps nothing of it.
    BudgetShare takeShare() { return std::move(m_share); }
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
    /// False, with the request failed, when the budget has no room for them.
    bool appendBody(std::string_view bytes);
    /// Holds room for so many bytes of the body, and its share of the budget; it fails the request when the budget is
    /// spent.
    bool makeRoom(size_t bodyBytes);
    /// A multipart form, whose fields are kept apart from its body.
    bool isForm() const;
    /// A form's fields and their joined lines are kept until it is answered: about twice its body.
    size_t budgetFactor() const;
    void complete();
    void fail(HttpStatus status, std::string reason);

    size_t m_largestBodyBytes;
    BudgetShare m_share;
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
    /// What the body may hold without growing; its share of the budget is this many bytes for each that it counts.
    size_t m_roomBytes = 0;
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
