#pragma once

#include "KTCore/containers/HashSet.h"
#include "KTCore/string/String.h"
#include "KTCore/system/Mutex.h"

namespace KTCore {

/// A text as the pool keeps it, hashed on all its bytes. The string hash sums the letters weighted by their place, so
/// a hundred thousand street names that differ only in a number share a few thousand values and pile into the same
/// buckets. Equality is the string's own, case and all.
class PooledText {
public:
    explicit PooledText(const char* text) : m_text(text) {}
    const String& getText() const { return m_text; }
    /// The key's hash, for the set.
    explicit operator unsigned int() const;
    bool operator==(const PooledText& other) const { return m_text == other.m_text; }

private:
    String m_text;
};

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

    HashSet<PooledText> m_strings;
    int m_size = 0;
    int m_purgeAtSize = kPurgeStepBytes;
    mutable Mutex m_mutex;
};

} // namespace KTCore
