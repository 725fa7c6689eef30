#pragma once

#include "KTCore/containers/HashSet.h"
#include "KTCore/string/String.h"
#include "KTCore/system/Mutex.h"

namespace KTCore {

/// Lets repeated texts, such as street names, share one buffer. Safe from any thread.
class StringPool : public Object {
public:
    /// A String that shares the pool's copy of the text.
    String getString(const char* text);
    /// Records the total length, and purges once the pool has grown by a step of 4,096 bytes, or by as much as it held
    /// after the last purge when that is more.
    void updateSize(int size);
    /// Drops the texts that nobody else holds.
    void purge();
    int getCount() const;

private:
    static constexpr int kPurgeStepBytes = 4096;

    HashSet<String> m_strings;
    int m_size = 0;
    int m_purgeAtSize = kPurgeStepBytes;
    mutable Mutex m_mutex;
};

} // namespace KTCore
