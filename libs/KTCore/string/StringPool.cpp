#include "KTCore/string/StringPool.h"

#include <algorithm>

namespace KTCore {

String StringPool::getString(const char* text) {
    const AutoMutex lock(m_mutex);
    const auto [entry, added] = m_strings.emplace(text);
    // Held before a purge can look at it.
    String pooled = *entry;
    if (added) {
        updateSize(m_size + pooled.getLength());
    }
    return pooled;
}

void StringPool::updateSize(int size) {
    const AutoMutex lock(m_mutex);
    m_size = size;
    if (m_size >= m_purgeAtSize) {
        purge();
    }
}

void StringPool::purge() {
    const AutoMutex lock(m_mutex);
    m_size = 0;
    for (auto entry = m_strings.begin(); entry != m_strings.end();) {
        if (entry->isShared()) {
            m_size += entry->getLength();
            ++entry;
        } else {
            entry = m_strings.erase(entry);
        }
    }
    // A pool whose texts are all held would otherwise be walked whole for every few new ones: it waits until it
    // has grown by a step, or by as much again as it holds.
    m_purgeAtSize = m_size + std::max(m_size, kPurgeStepBytes);
}

int StringPool::getCount() const {
    const AutoMutex lock(m_mutex);
    return static_cast<int>(m_strings.size());
}

} // namespace KTCore
