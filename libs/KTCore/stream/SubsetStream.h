#pragma once

#include "KTCore/stream/Stream.h"

namespace KTCore {

/// A window onto another stream. Nobody else may move the source while the window is in use.
class SubsetStream : public Stream {
public:
    /// Holds a reference to the source and moves it to `offset`. A length of kToEnd runs to the source's end.
    SubsetStream(Stream* source, int offset, int length);

    int getSize() const override;
    int getPosition() const override { return m_position; }
    int seekBegin(int offset) override;
    int seekCurrent(int offset) override;
    int read(void* buffer, unsigned int count) override;
    int write(const void* buffer, unsigned int count) override;

private:
    int moveTo(int64_t target);
    unsigned int limitToWindow(unsigned int count) const;
    int advance(int bytesMoved);

    ObjectRef<Stream> m_source;
    int m_offset;
    int m_length;
    int m_position = 0;
};

} // namespace KTCore
