#include "KTCore/string/StringPool.h"

namespace KTCore {
namespace {

constexpr int kPurgeStepBytes = 4096;

} // namespace

String StringPool::getString(const char* text) {
    const AutoMutex lock(m_mutex);
    bool added = false;
    String pooled = m_strings.set(text, &added)->value;
    if (added) {
        updateSize(m_size + pooled.getLength());
    }
    return pooled;
}

void StringPool::updateSize(int size) {
    const AutoMutex lock(m_mutex);
    if (size / kPurgeStepBytes == m_size / kPurgeStepBytes) {
        m_size = size;
    } else {
        purge();
    }
}

void StringPool::purge() {
    const AutoMutex lock(m_mutex);
    m_size = 0;
    for (auto entry = m_strings.begin(); !entry.isDone();) {
        if (entry.getValue().isShared()) {
            m_size += entry.getValue().getLength();
            entry.next();
        } else {
            entry.remove();
        }
    }
}

int StringPool::getCount() const {
    const AutoMutex lock(m_mutex);
    return m_strings.getCount();
}

} // namespace KTCore
