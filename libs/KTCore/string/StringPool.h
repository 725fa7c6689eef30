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
    /// Records the total length, and purges when it crosses a multiple of the purge step.
    void updateSize(int size);
    /// Drops the texts that nobody else holds.
    void purge();
    int getCount() const;

private:
    HashSet<String> m_strings;
    int m_size = 0;
    mutable Mutex m_mutex;
};

} // namespace KTCore
