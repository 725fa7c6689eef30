#pragma once

#include "KTCore/stream/MemoryStream.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace KTCore {

/// Reads a source ahead on a thread of its own, so that a large document is parsed while the rest is being read.
/// It can neither seek nor write, and nobody else may use the source while it lives.
class BufferedStream : public Stream {
public:
    /// Starts reading at once, from the source's position, up to `bufferSize` bytes ahead.
    BufferedStream(Stream* source, int bufferSize);
    ~BufferedStream() override;

    int getSize() const override { return m_size; }
    int getPosition() const override { return m_position; }
    int seekBegin(int offset) override;
    int seekCurrent(int offset) override;
    /// Waits for the bytes; gives fewer than `count` only at the source's end.
    int read(void* buffer, unsigned int count) override;
    int write(const void* buffer, unsigned int count) override;

private:
    static constexpr int kChunkCount = 10;

    void fill();
    MemoryStream* waitForFreeChunk();
    MemoryStream* waitForFilledChunk();
    void releaseReadChunk();

    ObjectRef<Stream> m_source;
    const int m_size;
    int m_position = 0;
    std::array<std::unique_ptr<MemoryStream>, kChunkCount> m_chunks;

    std::mutex m_mutex;
    std::condition_variable m_dataReady;
    std::condition_variable m_spaceFree;
    int m_filledCount = 0;
    int m_readIndex = 0;
    bool m_sourceEnded = false;
    bool m_stopping = false;
    std::thread m_fillThread;
};

} // namespace KTCore
