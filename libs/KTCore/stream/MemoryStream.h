#pragma once

#include "KTCore/stream/Stream.h"

#include <memory>
#include <string_view>

namespace KTCore {

/// A stream over a buffer in memory: its own, or one that the caller lends.
class MemoryStream : public Stream {
public:
    static constexpr int kDefaultGrowthStep = 4096;

    /// An empty stream that grows as it is written.
    MemoryStream();
    /// An empty stream with a buffer of its own, which grows in whole steps; a step of 0 fixes the capacity.
    MemoryStream(int capacity, int growthStep);
    /// A full stream over the caller's buffer, which must outlive it and never grows.
    /// Over a null buffer it stores nothing and measures what is written.
    MemoryStream(unsigned char* buffer, int size);
    /// A growing stream that starts with a copy of `bytes`, positioned at the start.
    explicit MemoryStream(std::string_view bytes);

    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    /// The bytes, without a terminator. Growing may move them.
    unsigned char* getBuffer() { return m_buffer; }
    const unsigned char* getBuffer() const { return m_buffer; }
    /// The valid bytes, good until the next write.
    std::string_view view() const;
    int getCapacity() const { return m_capacity; }

    /// Size and position become 0; the buffer is kept.
    void clear();
    /// Declares that many bytes of the buffer valid, at most the capacity. Returns the new size.
    int setSize(int size);
    /// Raises the capacity to at least `needed`, unless it is fixed.
    void resize(unsigned int needed);

    int getSize() const override { return m_size; }
    int getPosition() const override { return m_position; }
    /// A target outside the stream, on either side, lands at its end.
    int seekBegin(int offset) override;
    int seekCurrent(int offset) override;
    int seekEnd(int offset) override;
    int read(void* buffer, unsigned int count) override;
    int write(const void* buffer, unsigned int count) override;
    bool truncate() override;

private:
    void reserveForWrite(int64_t needed);

    std::unique_ptr<unsigned char[]> m_ownedBuffer;
    unsigned char* m_buffer = nullptr;
    int m_capacity = 0;
    int m_size = 0;
    int m_growthStep = 0;
    int m_position = 0;
};

} // namespace KTCore
