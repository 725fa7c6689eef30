#include "KTCore/stream/Stream.h"

#include "KTCore/Errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

namespace KTCore {
namespace {

static_assert(std::endian::native == std::endian::little, "values are stored as they lie in memory");

constexpr int kCopyBufferSize = 8192;

template <class Value>
bool writeValue(Stream& stream, Value value) {
    return stream.write(&value, sizeof value) == static_cast<int>(sizeof value);
}

template <class Value>
bool readValue(Stream& stream, Value& value) {
    return stream.read(&value, sizeof value) == static_cast<int>(sizeof value);
}

template <class Value>
Value readValueOrZero(Stream& stream) {
    Value value{};
    readValue(stream, value);
    return value;
}

} // namespace

const char* Stream::getName() const {
    return "";
}

int Stream::seekEnd(int) {
    return ERROR_NOT_SUPPORTED;
}

bool Stream::isEOS() const {
    return getPosition() >= getSize();
}

bool Stream::truncate() {
    return false;
}

int Stream::writeStream(Stream* source, int count) {
    std::array<char, kCopyBufferSize> buffer;
    const int wanted = count == kToEnd ? INT_MAX : count;
    int total = 0;
    while (total < wanted) {
        const int bytesRead = source->read(buffer.data(), std::min(wanted - total, kCopyBufferSize));
        if (bytesRead <= 0) {
            break;
        }
        const int bytesWritten = write(buffer.data(), bytesRead);
        total += std::max(bytesWritten, 0);
        if (bytesWritten < bytesRead) {
            break;
        }
    }
    return total;
}

std::string Stream::readToEnd() {
    std::string bytes(std::max(getSize() - getPosition(), 0), '\0');
    size_t filled = 0;
    while (filled < bytes.size()) {
        const int bytesRead = read(bytes.data() + filled, bytes.size() - filled);
        if (bytesRead <= 0) {
            break;
        }
        filled += bytesRead;
    }
    bytes.resize(filled);
    return bytes;
}

std::string Stream::contents() {
    const int position = getPosition();
    seekBegin(0);
    std::string bytes = readToEnd();
    seekBegin(position);
    return bytes;
}

bool Stream::writeBytes(std::string_view bytes) {
    if (bytes.empty()) {
        return true;
    }
    return bytes.size() <= INT_MAX && write(bytes.data(), bytes.size()) == static_cast<int>(bytes.size());
}

bool Stream::writeBool(bool value) {
    return writeByte(value ? 1 : 0);
}

bool Stream::readBool(bool& value) {
    unsigned char byte = 0;
    if (!readByte(byte)) {
        return false;
    }
    value = byte != 0;
    return true;
}

bool Stream::writeString(const String& text) {
    return text.serializeTo(this) == ERROR_NONE;
}

bool Stream::writeString(const char* text, int length) {
    return String::serializeTo(this, text, length) == ERROR_NONE;
}

bool Stream::readString(String& text) {
    return text.serializeFrom(this) == ERROR_NONE;
}

bool Stream::readString(char* buffer, int bufferSize) {
    return String::serializeFrom(this, buffer, bufferSize) == ERROR_NONE;
}

bool Stream::writeByte(unsigned char value) {
    return writeValue(*this, value);
}

bool Stream::readByte(unsigned char& value) {
    return readValue(*this, value);
}

unsigned char Stream::readByte() {
    return readValueOrZero<unsigned char>(*this);
}

bool Stream::writeInt16(short value) {
    return writeValue(*this, value);
}

bool Stream::readInt16(short& value) {
    return readValue(*this, value);
}

short Stream::readInt16() {
    return readValueOrZero<short>(*this);
}

bool Stream::writeUInt16(unsigned short value) {
    return writeValue(*this, value);
}

bool Stream::readUInt16(unsigned short& value) {
    return readValue(*this, value);
}

unsigned short Stream::readUInt16() {
    return readValueOrZero<unsigned short>(*this);
}

bool Stream::writeInt32(int value) {
    return writeValue(*this, value);
}

bool Stream::readInt32(int& value) {
    return readValue(*this, value);
}

int Stream::readInt32() {
    return readValueOrZero<int>(*this);
}

bool Stream::writeUInt32(unsigned int value) {
    return writeValue(*this, value);
}

bool Stream::readUInt32(unsigned int& value) {
    return readValue(*this, value);
}

unsigned int Stream::readUInt32() {
    return readValueOrZero<unsigned int>(*this);
}

bool Stream::writeInt64(long long value) {
    return writeValue(*this, value);
}

bool Stream::readInt64(long long& value) {
    return readValue(*this, value);
}

bool Stream::writeFloat(float value) {
    return writeValue(*this, value);
}

bool Stream::readFloat(float& value) {
    return readValue(*this, value);
}

float Stream::readFloat() {
    return readValueOrZero<float>(*this);
}

} // namespace KTCore
