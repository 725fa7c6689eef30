#include "server/http/RequestReader.h"

#include "server/base/Text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Services {
namespace {

constexpr size_t kLongestChunkLine = 1024;
/// The room first taken for a body. It doubles as the body comes, so that a body announced but never sent holds no
/// more than twice what came of it.
constexpr size_t kFirstBodyRoomBytes = 4 << 10;
constexpr std::string_view kTokenCharacters = "!#$%&'*+-.^_`|~";

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || kTokenCharacters.find(c) != kTokenCharacters.npos;
    });
}

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

template <typename Number>
std::optional<Number> numberIn(std::string_view text, int base = 10) {
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

/// Digits that name more than any size can be stand for the largest: a position past every end.
std::optional<size_t> positionIn(std::string_view text) {
    if (!isDigits(text)) {
        return std::nullopt;
    }
    return numberIn<size_t>(text).value_or(std::numeric_limits<size_t>::max());
}

int hexDigit(char c) {
    const auto value = numberIn<int>({&c, 1}, 16);
    return value.value_or(-1);
}

/// Only %XX: a plus sign in a path is a plus sign. Nothing for a path that would hold a zero byte.
std::optional<std::string> decodedPath(std::string_view path) {
    std::string decoded;
    for (size_t i = 0; i < path.size(); ++i) {
        const bool isEscape =
            path[i] == '%' && i + 2 < path.size() && hexDigit(path[i + 1]) >= 0 && hexDigit(path[i + 2]) >= 0;
        if (isEscape) {
            decoded += static_cast<char>(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2]));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return decoded.find('\0') == decoded.npos ? std::optional(decoded) : std::nullopt;
}

/// The value of a parameter such as `boundary=x` or `name="x"` in a header's value.
std::string parameterOf(std::string_view value, std::string_view name) {
    for (const std::string& item : split(value, ";")) {
        const std::string_view parameter = trimmed(item);
        const size_t equals = parameter.find('=');
        if (equals != parameter.npos && lowerCase(trimmed(parameter.substr(0, equals))) == name) {
            std::string_view text = trimmed(parameter.substr(equals + 1));
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
                text = text.substr(1, text.size() - 2);
            }
            return std::string(text);
        }
    }
    return "";
}

} // namespace

bool BodyBudget::take(size_t bytes) {
    size_t left = m_left.load();
    do {
        if (bytes > left) {
            return false;
        }
    } while (!m_left.compare_exchange_weak(left, left - bytes));
    return true;
}

BudgetShare& BudgetShare::operator=(BudgetShare&& other) noexcept {
    if (this != &other) {
        giveBack();
        m_budget = other.m_budget;
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

size_t BudgetShare::mostBytes() const {
    return m_budget ? m_budget->bytes() : std::numeric_limits<size_t>::max();
}

bool BudgetShare::take(size_t bytes) {
    if (!m_budget) {
        return true;
    }
    if (!m_budget->take(bytes)) {
        return false;
    }
    m_bytes += bytes;
    return true;
}

void BudgetShare::giveBack() {
    if (m_budget && m_bytes > 0) {
        m_budget->giveBack(std::exchange(m_bytes, 0));
    }
}

RequestReader::RequestReader(size_t largestBodyBytes, BodyBudget* budget)
    : m_largestBodyBytes(largestBodyBytes), m_share(budget), m_bodyLimit(largestBodyBytes) {}

size_t RequestReader::feed(std::string_view bytes) {
    size_t used = 0;
    while (used < bytes.size()) {
        const std::string_view rest = bytes.substr(used);
        if (m_state == State::Head) {
            used += feedHead(rest);
        } else if (m_state == State::Body) {
            used += feedBody(rest);
        } else {
            break;
        }
    }
    return used;
}

void RequestReader::readBody(size_t largestBodyBytes) {
    if (m_state != State::HeadRead) {
        return;
    }
    m_bodyLimit = std::min(m_largestBodyBytes, largestBodyBytes);
    if (m_framing == Framing::Length && m_bytesLeft > m_bodyLimit) {
        return fail(kPayloadTooLarge, "the body is too large");
    }
    // A body that the budget could never hold is refused before it is sent; its share is taken as it comes.
    if (m_framing == Framing::Length && !m_share.couldHold(m_bytesLeft * budgetFactor())) {
        return fail(kPayloadTooLarge, "the body is too large");
    }
    m_state = State::Body;
    if (m_framing == Framing::None || (m_framing == Framing::Length && m_bytesLeft == 0)) {
        complete();
    }
}

void RequestReader::next() {
    *this = RequestReader(m_largestBodyBytes, m_share.budget());
}

bool RequestReader::expectsContinue() const {
    return lowerCase(m_request.headers["Expect"]) == "100-continue";
}

bool RequestReader::takeLine(std::string_view bytes, size_t& used, size_t longest) {
    const size_t end = bytes.find('\n');
    const size_t taken = end == bytes.npos ? bytes.size() : end + 1;
    if (m_line.size() + taken > longest) {
        fail(m_hasRequestLine ? kHeadersTooLarge : kBadRequest, "the head of the request is too long");
        used += taken;
        return false;
    }
    m_line.append(bytes.substr(0, end == bytes.npos ? bytes.size() : end));
    used += taken;
    if (end == bytes.npos) {
        return false;
    }
    if (m_line.ends_with('\r')) {
        m_line.pop_back();
    }
    return true;
}

size_t RequestReader::feedHead(std::string_view bytes) {
    size_t used = 0;
    while (m_state == State::Head && used < bytes.size()) {
        const size_t before = used;
        const bool isWhole = takeLine(bytes.substr(used), used, kLargestHeadBytes - m_headBytes);
        m_headBytes += used - before;
        if (!isWhole) {
            continue;
        }
        const std::string line = std::exchange(m_line, {});
        if (!m_hasRequestLine) {
            // Empty lines before a request are allowed, for clients that end a body with an extra line break.
            if (!line.empty()) {
                readRequestLine(line);
            }
        } else if (line.empty()) {
            endHead();
        } else {
            readHeaderLine(line);
        }
    }
    return used;
}

void RequestReader::readRequestLine(std::string_view line) {
    const size_t first = line.find(' ');
    const size_t second = first == line.npos ? line.npos : line.find(' ', first + 1);
    if (second == line.npos || line.find(' ', second + 1) != line.npos) {
        return fail(kBadRequest, "the request line is malformed");
    }
    m_request.method = line.substr(0, first);
    m_request.target = line.substr(first + 1, second - first - 1);
    m_version = line.substr(second + 1);
    if (!isToken(m_request.method) || !m_request.target.starts_with('/') ||
        (m_version != "HTTP/1.1" && m_version != "HTTP/1.0")) {
        return fail(kBadRequest, "the request line is malformed");
    }
    const size_t mark = m_request.target.find('?');
    const std::optional<std::string> path = decodedPath(std::string_view(m_request.target).substr(0, mark));
    if (!path) {
        return fail(kBadRequest, "the path is malformed");
    }
    m_request.path = *path;
    if (mark != m_request.target.npos) {
        m_request.query = Fields::fromForm(std::string_view(m_request.target).substr(mark + 1));
    }
    m_keepsAlive = m_version == "HTTP/1.1";
    m_hasRequestLine = true;
}

void RequestReader::readHeaderLine(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == line.npos || !isToken(line.substr(0, colon))) {
        return fail(kBadRequest, "a header is malformed");
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (m_request.headers.has(name)) {
        // Two lengths, or two framings, could be read two ways: that is how requests are smuggled.
        if (isOneOf(lowerCase(name), {"content-length", "transfer-encoding", "host"})) {
            return fail(kBadRequest, "a header is repeated");
        }
        m_request.headers.set(name, m_request.headers[name] + ", " + std::string(value));
    } else {
        m_request.headers.set(name, std::string(value));
    }
}

void RequestReader::endHead() {
    const Fields& headers = m_request.headers;
    const std::string connection = lowerCase(headers["Connection"]);
    if (connection.find("close") != connection.npos) {
        m_keepsAlive = false;
    } else if (connection.find("keep-alive") != connection.npos) {
        m_keepsAlive = true;
    }
    if (headers.has("Transfer-Encoding") && headers.has("Content-Length")) {
        // Read by the one framing or by the other, the same bytes would be two different requests.
        return fail(kBadRequest, "the body has two framings");
    }
    if (headers.has("Transfer-Encoding")) {
        if (lowerCase(headers["Transfer-Encoding"]) != "chunked") {
            return fail(kNotImplemented, "no such transfer encoding");
        }
        m_framing = Framing::Chunked;
    } else if (headers.has("Content-Length")) {
        const std::optional<size_t> length =
            isDigits(headers["Content-Length"]) ? numberIn<size_t>(headers["Content-Length"]) : std::nullopt;
        if (!length) {
            return fail(kBadRequest, "the length of the body is malformed");
        }
        if (*length > m_largestBodyBytes) {
            return fail(kPayloadTooLarge, "the body is too large");
        }
        m_framing = Framing::Length;
        m_bytesLeft = *length;
    }
    m_state = State::HeadRead;
}

size_t RequestReader::feedBody(std::string_view bytes) {
    if (m_framing == Framing::Chunked) {
        return feedChunked(bytes);
    }
    const size_t taken = std::min(bytes.size(), m_bytesLeft);
    if (!appendBody(bytes.substr(0, taken))) {
        return taken;
    }
    m_bytesLeft -= taken;
    if (m_bytesLeft == 0) {
        complete();
    }
    return taken;
}

size_t RequestReader::feedChunked(std::string_view bytes) {
    size_t used = 0;
    while (m_state == State::Body && used < bytes.size()) {
        const std::string_view rest = bytes.substr(used);
        if (m_chunkStep == ChunkStep::Data) {
            const size_t taken = std::min(rest.size(), m_bytesLeft);
            used += taken;
            if (!appendBody(rest.substr(0, taken))) {
                return used;
            }
            m_bytesLeft -= taken;
            if (m_bytesLeft == 0) {
                m_chunkStep = ChunkStep::DataEnd;
            }
            continue;
        }
        if (!takeLine(rest, used, kLongestChunkLine)) {
            continue;
        }
        const std::string line = std::exchange(m_line, {});
        if (m_chunkStep == ChunkStep::Size) {
            const std::string_view digits = trimmed(std::string_view(line).substr(0, line.find(';')));
            const bool isHex = !digits.empty() && digits.find_first_not_of("0123456789abcdefABCDEF") == digits.npos;
            const std::optional<size_t> size = isHex ? numberIn<size_t>(digits, 16) : std::nullopt;
            if (!size) {
                fail(kBadRequest, "a chunk of the body is malformed");
                return used;
            }
            if (*size > m_bodyLimit - m_request.body.size() ||
                !m_share.couldHold((m_request.body.size() + *size) * budgetFactor())) {
                fail(kPayloadTooLarge, "the body is too large");
                return used;
            }
            m_bytesLeft = *size;
            m_chunkStep = *size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        } else if (m_chunkStep == ChunkStep::DataEnd) {
            if (!line.empty()) {
                fail(kBadRequest, "a chunk of the body is malformed");
                return used;
            }
            m_chunkStep = ChunkStep::Size;
        } else if (line.empty()) {
            complete();
        } else if (m_headBytes += line.size(); m_headBytes > kLargestHeadBytes) {
            fail(kHeadersTooLarge, "the trailer of the request is too long");
            return used;
        }
    }
    return used;
}

bool RequestReader::appendBody(std::string_view bytes) {
    if (!makeRoom(m_request.body.size() + bytes.size())) {
        return false;
    }
    m_request.body.append(bytes);
    return true;
}

bool RequestReader::makeRoom(size_t bodyBytes) {
    if (bodyBytes <= m_roomBytes) {
        return true;
    }
    std::string& body = m_request.body;
    const size_t factor = budgetFactor();
    // No more than the announced length, nor than the budget could hold; a chunked body's length is known last.
    const size_t most =
        std::min(m_framing == Framing::Length ? body.size() + m_bytesLeft : m_bodyLimit, m_share.mostBytes() / factor);
    const size_t room = std::max(bodyBytes, std::min(most, std::max({2 * m_roomBytes, kFirstBodyRoomBytes})));
    if (!m_share.take((room - m_roomBytes) * factor)) {
        fail(kUnavailable, "too many requests are being read at once; try again shortly");
        return false;
    }
    // A string that grows by itself would take up to twice the room that the budget counts.
    std::string grown;
    grown.reserve(room);
    grown.append(body);
    body.swap(grown);
    m_roomBytes = room;
    return true;
}

size_t RequestReader::budgetFactor() const {
    constexpr size_t kFormFactor = 2;
    return isForm() ? kFormFactor : 1;
}

bool RequestReader::isForm() const {
    return lowerCase(m_request.headers["Content-Type"]).starts_with("multipart/form-data");
}

void RequestReader::complete() {
    if (isForm()) {
        if (!readMultipart(m_request, m_request.headers["Content-Type"])) {
            return fail(kBadRequest, "the body is unreadable");
        }
    }
    m_state = State::Complete;
}

void RequestReader::fail(HttpStatus status, std::string reason) {
    m_state = State::Failed;
    m_failure = status;
    m_reason = std::move(reason);
    m_keepsAlive = false;
    m_line.clear();
    // Nothing of a failed request is used.
    std::string().swap(m_request.body);
    m_share.giveBack();
}

bool readMultipart(Request& request, std::string_view contentType) {
    const std::string boundary = parameterOf(contentType, "boundary");
    if (boundary.empty()) {
        return false;
    }
    const std::string delimiter = "--" + boundary;
    const std::string_view body = request.body;
    // Found first, copied once the form is known whole: an upload is held at most twice, never three times.
    std::vector<std::pair<std::string, std::string_view>> found;
    size_t at = body.find(delimiter);
    while (at != body.npos) {
        at += delimiter.size();
        if (body.substr(at, 2) == "--") {
            break;
        }
        const size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == body.npos) {
            return false;
        }
        std::string name;
        for (const std::string& line : split(body.substr(at, headEnd - at), "\r\n")) {
            const size_t colon = line.find(':');
            if (colon != line.npos &&
                lowerCase(trimmed(std::string_view(line).substr(0, colon))) == "content-disposition") {
                name = parameterOf(std::string_view(line).substr(colon + 1), "name");
            }
        }
        const size_t contentStart = headEnd + 4;
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == body.npos) {
            return false;
        }
        found.emplace_back(std::move(name), body.substr(contentStart, next - contentStart));
        at = next + 2;
    }
    if (at == body.npos) {
        return false;
    }
    std::vector<std::pair<std::string, std::string>> parts;
    parts.reserve(found.size());
    for (auto& [name, content] : found) {
        parts.emplace_back(std::move(name), std::string(content));
    }
    found.clear();
    // The fields hold all that is used of the body; it goes before they are joined again.
    std::string().swap(request.body);
    size_t joinedBytes = 0;
    for (const auto& part : parts) {
        joinedBytes += part.first.size() + part.second.size() + 2;
    }
    std::string joined;
    joined.reserve(joinedBytes);
    for (auto& part : parts) {
        joined.append(part.first).append(1, '=').append(part.second).append(1, '\n');
        request.parts.set(part.first, std::move(part.second));
    }
    request.body = std::move(joined);
    return true;
}

std::optional<ByteRange> rangeOf(std::string_view header, size_t bodyBytes) {
    constexpr std::string_view kUnit = "bytes=";
    const std::string_view text = trimmed(header);
    if (lowerCase(text.substr(0, kUnit.size())) != kUnit || bodyBytes == 0) {
        return std::nullopt;
    }
    const std::string_view spec = trimmed(text.substr(kUnit.size()));
    const size_t dash = spec.find('-');
    if (dash == spec.npos) {
        return std::nullopt;
    }
    const std::string_view from = trimmed(spec.substr(0, dash));
    const std::string_view to = trimmed(spec.substr(dash + 1));
    const std::optional<size_t> first = positionIn(from);
    const std::optional<size_t> last = positionIn(to);
    if (from.empty()) {
        // The last bytes: none of them can be no range at all.
        if (!last || *last == 0) {
            return std::nullopt;
        }
        return ByteRange{bodyBytes - std::min(*last, bodyBytes), bodyBytes - 1};
    }
    if (!first || *first >= bodyBytes || (!to.empty() && (!last || *last < *first))) {
        return std::nullopt;
    }
    return ByteRange{*first, to.empty() ? bodyBytes - 1 : std::min(*last, bodyBytes - 1)};
}

} // namespace Services
