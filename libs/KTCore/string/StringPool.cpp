#include "KTCore/string/StringPool.h"

#include <algorithm>
#include <functional>

namespace KTCore {

PooledText::operator unsigned int() const {
    return static_cast<unsigned int>(std::hash<String>()(m_text));
}

String StringPool::getString(const char* text) {
    const AutoMutex lock(m_mutex);
    bool added = false;
    String pooled = m_strings.set(PooledText(text), &added)->value.getText();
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
    for (auto entry = m_strings.begin(); !entry.isDone();) {
        if (const String& text = entry.getValue().getText(); text.isShared()) {
            m_size += text.getLength();
            entry.next();
        } else {
            entry.remove();
        }
    }
    // A pool whose texts are all held would otherwise be walked whole for every few new ones: it waits until it
    // has grown by a step, or by as much again as it holds.
    m_purgeAtSize = m_size + std::max(m_size, kPurgeStepBytes);
}

int StringPool::getCount() const {
    const AutoMutex lock(m_mutex);
    return m_strings.getCount();
}

} // namespace KTCore
