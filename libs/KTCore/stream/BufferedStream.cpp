#include "KTCore/stream/BufferedStream.h"

#include <algorithm>

namespace KTCore {

BufferedStream::BufferedStream(Stream* source, int bufferSize) : m_source(source), m_size(source->getSize()) {
    const int chunkSize = std::max(bufferSize / kChunkCount, 1);
    for (auto& chunk : m_chunks) {
        chunk = std::make_unique<MemoryStream>(chunkSize, 0);
    }
    m_fillThread = std::thread(&BufferedStream::fill, this);
}

BufferedStream::~BufferedStream() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_spaceFree.notify_one();
    m_fillThread.join();
}

int BufferedStream::seekBegin(int) {
    return m_position;
}

int BufferedStream::seekCurrent(int) {
    return m_position;
}

int BufferedStream::write(const void*, unsigned int) {
    return 0;
}

int BufferedStream::read(void* buffer, unsigned int count) {
    unsigned int delivered = 0;
    while (delivered < count) {
        MemoryStream* chunk = waitForFilledChunk();
        if (!chunk) {
            break;
        }
        delivered += chunk->read(static_cast<char*>(buffer) + delivered, count - delivered);
        if (chunk->isEOS()) {
            releaseReadChunk();
        }
    }
    m_position += static_cast<int>(delivered);
    return static_cast<int>(delivered);
}

void BufferedStream::fill() {
    while (MemoryStream* chunk = waitForFreeChunk()) {
        const int bytesRead = m_source->read(chunk->getBuffer(), chunk->getCapacity());
        chunk->clear();
        chunk->setSize(std::max(bytesRead, 0));

        std::lock_guard lock(m_mutex);
        if (bytesRead > 0) {
            ++m_filledCount;
        } else {
            m_sourceEnded = true;
        }
        m_dataReady.notify_one();
    }
}

MemoryStream* BufferedStream::waitForFreeChunk() {
    std::unique_lock lock(m_mutex);
    m_spaceFree.wait(lock, [this] { return m_stopping || m_sourceEnded || m_filledCount < kChunkCount; });
    if (m_stopping || m_sourceEnded) {
        return nullptr;
    }
    return m_chunks[(m_readIndex + m_filledCount) % kChunkCount].get();
}

MemoryStream* BufferedStream::waitForFilledChunk() {
    std::unique_lock lock(m_mutex);
    m_dataReady.wait(lock, [this] { return m_filledCount > 0 || m_sourceEnded; });
    return m_filledCount > 0 ? m_chunks[m_readIndex].get() : nullptr;
}

void BufferedStream::releaseReadChunk() {
    std::lock_guard lock(m_mutex);
    m_readIndex = (m_readIndex + 1) % kChunkCount;
    --m_filledCount;
    m_spaceFree.notify_one();
}

} // namespace KTCore
