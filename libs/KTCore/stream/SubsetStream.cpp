#include "KTCore/stream/SubsetStream.h"

#include <algorithm>
#include <climits>

namespace KTCore {

SubsetStream::SubsetStream(Stream* source, int offset, int length)
    : m_source(source), m_offset(offset), m_length(length) {
    m_source->seekBegin(m_offset);
}

int SubsetStream::getSize() const {
    return m_length == kToEnd ? m_source->getSize() - m_offset : m_length;
}

int SubsetStream::seekBegin(int offset) {
    return moveTo(offset);
}

int SubsetStream::seekCurrent(int offset) {
    return moveTo(int64_t{m_position} + offset);
}

int SubsetStream::read(void* buffer, unsigned int count) {
    const unsigned int allowed = limitToWindow(count);
    return allowed == 0 ? 0 : advance(m_source->read(buffer, allowed));
}

int SubsetStream::write(const void* buffer, unsigned int count) {
    const unsigned int allowed = limitToWindow(count);
    return allowed == 0 ? 0 : advance(m_source->write(buffer, allowed));
}

int SubsetStream::moveTo(int64_t target) {
    const int last = m_length == kToEnd ? INT_MAX - m_offset : m_length;
    m_source->seekBegin(m_offset + static_cast<int>(std::max<int64_t>(std::min<int64_t>(target, last), 0)));
    m_position = m_source->getPosition() - m_offset;
    return m_position;
}

unsigned int SubsetStream::limitToWindow(unsigned int count) const {
    if (m_length == kToEnd) {
        return count;
    }
    return std::min<unsigned int>(count, std::max(m_length - m_position, 0));
}

int SubsetStream::advance(int bytesMoved) {
    m_position += std::max(bytesMoved, 0);
    return bytesMoved;
}

} // namespace KTCore
