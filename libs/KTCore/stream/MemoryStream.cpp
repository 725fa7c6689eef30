#include "KTCore/stream/MemoryStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace KTCore {

MemoryStream::MemoryStream() : MemoryStream(0, kDefaultGrowthStep) {}

MemoryStream::MemoryStream(int capacity, int growthStep)
    : m_capacity(std::max(capacity, 0)), m_growthStep(std::max(growthStep, 0)) {
    m_ownedBuffer = std::make_unique<unsigned char[]>(m_capacity);
    m_buffer = m_ownedBuffer.get();
}

MemoryStream::MemoryStream(unsigned char* buffer, int size)
    : m_buffer(buffer), m_capacity(std::max(size, 0)), m_size(m_capacity) {}

MemoryStream::MemoryStream(std::string_view bytes) : MemoryStream(static_cast<int>(bytes.size()), kDefaultGrowthStep) {
    m_size = m_capacity;
    std::copy_n(bytes.data(), m_size, m_buffer);
}

std::string_view MemoryStream::view() const {
    return m_buffer ? std::string_view(reinterpret_cast<const char*>(m_buffer), m_size) : std::string_view();
}

void MemoryStream::clear() {
    m_size = 0;
    m_position = 0;
}

bool MemoryStream::truncate() {
    clear();
    return true;
}

int MemoryStream::setSize(int size) {
    m_size = size < 0 ? m_capacity : std::min(size, m_capacity);
    return m_size;
}

void MemoryStream::resize(unsigned int needed) {
    if (m_growthStep == 0 || needed <= static_cast<unsigned int>(m_capacity)) {
        return;
    }
    const int64_t steps = (int64_t{needed} - m_capacity) / m_growthStep + 1;
    const int capacity = static_cast<int>(std::min<int64_t>(m_capacity + steps * m_growthStep, INT_MAX));
    auto grown = std::make_unique<unsigned char[]>(capacity);
    std::copy_n(m_buffer, m_size, grown.get());
    m_ownedBuffer = std::move(grown);
    m_buffer = m_ownedBuffer.get();
    m_capacity = capacity;
}

void MemoryStream::reserveForWrite(int64_t needed) {
    if (needed > m_capacity) {
        // By small steps alone, a large download would be copied once for every step.
        const int64_t generous = std::max(needed, int64_t{m_capacity} + m_capacity / 2);
        resize(std::min<int64_t>(generous, INT_MAX));
    }
}

int MemoryStream::seekBegin(int offset) {
    m_position = offset < 0 ? m_size : std::min(offset, m_size);
    return m_position;
}

int MemoryStream::seekCurrent(int offset) {
    return seekBegin(static_cast<int>(std::min<int64_t>(int64_t{m_position} + offset, m_size)));
}

int MemoryStream::seekEnd(int offset) {
    m_position = m_size - std::clamp(offset, 0, m_size);
    return 0;
}

int MemoryStream::read(void* buffer, unsigned int count) {
    const int available = static_cast<int>(std::min<int64_t>(count, m_size - m_position));
    if (!m_buffer || available <= 0) {
        return 0;
    }
    std::memcpy(buffer, m_buffer + m_position, available);
    m_position += available;
    return available;
}

int MemoryStream::write(const void* buffer, unsigned int count) {
    reserveForWrite(int64_t{m_position} + count);
    const int room = (m_buffer ? m_capacity : INT_MAX) - m_position;
    const int accepted = static_cast<int>(std::min<int64_t>(count, room));
    if (m_buffer && accepted > 0) {
        std::memcpy(m_buffer + m_position, buffer, accepted);
    }
    m_position += accepted;
    m_size = std::max(m_size, m_position);
    return accepted;
}

} // namespace KTCore
