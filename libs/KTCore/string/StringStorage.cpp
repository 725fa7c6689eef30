// The stored form of a String: a 16-bit length and the bytes.

#include "KTCore/Errors.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/string/String.h"

#include <algorithm>
#include <limits>

namespace KTCore {
namespace {

constexpr int kMaxStoredLength = std::numeric_limits<std::uint16_t>::max();

bool readExactly(Stream* stream, char* buffer, std::uint16_t length) {
    return length == 0 || stream->read(buffer, length) == length;
}

} // namespace

int String::serializeTo(Stream* stream, const char* text, int length) {
    if (length < 0 || !text) {
        length = getLength(text);
    }
    const auto stored = static_cast<std::uint16_t>(std::min(length, kMaxStoredLength));
    const bool written = stream->writeUInt16(stored) && (stored == 0 || stream->write(text, stored) == stored);
    return written && stored == length ? ERROR_NONE : ERROR_FAILED;
}

int String::serializeTo(Stream* stream) const {
    return serializeTo(stream, c_str(), getLength());
}

int String::serializeFrom(Stream* stream, char* buffer, int size) {
    std::uint16_t length = 0;
    if (!stream->readUInt16(length)) {
        return ERROR_FAILED;
    }
    if (size <= length) {
        stream->seekCurrent(length);
    } else if (readExactly(stream, buffer, length)) {
        buffer[length] = '\0';
        return ERROR_NONE;
    }
    cpy(buffer, size, "");
    return ERROR_FAILED;
}

int String::serializeFrom(Stream* stream) {
    std::uint16_t length = 0;
    if (!stream->readUInt16(length)) {
        return ERROR_FAILED;
    }
    std::string text(length, '\0');
    if (!readExactly(stream, text.data(), length)) {
        empty();
        return ERROR_FAILED;
    }
    *this = std::move(text);
    return ERROR_NONE;
}

} // namespace KTCore
