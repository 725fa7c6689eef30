#pragma once

#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace KTCore {

/// The byte-stream interface behind files, memory buffers, cache entries and HTTP bodies.
///
/// The typed reads and writes fix the layout of every binary file: little-endian, no alignment, no markers. They
/// return true when all of the value's bytes moved, and never move the position back. One thread at a time uses a
/// stream.
class Stream : public Object {
public:
    /// As a count or a length: everything up to the end.
    static constexpr int kToEnd = -1;

    /// The name used in messages; empty unless the stream has one.
    virtual const char* getName() const;
    virtual int getSize() const = 0;
    virtual int getPosition() const = 0;

    /// The results of the three seeks carry no agreed meaning: read the position back with getPosition().
    virtual int seekBegin(int offset) = 0;
    virtual int seekCurrent(int offset) = 0;
    /// Counts backwards on a memory stream, forwards on a file, and does nothing on other streams.
    virtual int seekEnd(int offset);

    /// Returns the bytes read: 0 at the end, negative after an error.
    virtual int read(void* buffer, unsigned int count) = 0;
    /// Returns the bytes written: fewer than `count`, or negative, after an error.
    virtual int write(const void* buffer, unsigned int count) = 0;
    virtual bool isEOS() const;

    /// Empties the stream: size and position become 0. False when this kind of stream cannot be emptied.
    virtual bool truncate();

    /// Copies up to `count` bytes from the source's position; stops at its end or at the first short write.
    /// Returns the bytes written.
    int writeStream(Stream* source, int count = kToEnd);

    /// Everything from the position to the end.
    std::string readToEnd();
    /// The whole content, wherever the position stands; the position is left where it was.
    std::string contents();
    /// Writes the bytes as they are, with no length and no terminator.
    bool writeBytes(std::string_view bytes);

    bool writeBool(bool value);
    bool writeByte(unsigned char value);
    bool writeInt16(short value);
    bool writeUInt16(unsigned short value);
    bool writeInt32(int value);
    bool writeUInt32(unsigned int value);
    bool writeInt64(long long value);
    bool writeFloat(float value);
    /// A 16-bit length and the bytes. A text over 65535 bytes is cut there, and the result is false.
    bool writeString(const String& text);
    bool writeString(const char* text, int length = kToEnd);

    bool readBool(bool& value);
    bool readByte(unsigned char& value);
    bool readInt16(short& value);
    bool readUInt16(unsigned short& value);
    bool readInt32(int& value);
    bool readUInt32(unsigned int& value);
    bool readInt64(long long& value);
    bool readFloat(float& value);
    bool readString(String& text);
    /// A text that does not fit is skipped; the buffer is then empty and the result false.
    bool readString(char* buffer, int bufferSize);

    /// These forms give 0 when the stream has no more bytes.
    unsigned char readByte();
    short readInt16();
    unsigned short readUInt16();
    int readInt32();
    unsigned int readUInt32();
    float readFloat();
};

} // namespace KTCore
