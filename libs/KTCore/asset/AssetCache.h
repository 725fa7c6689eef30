#pragma once

#include "KTCore/containers/Hash.h"
#include "KTCore/object/ObjectRef.h"

#include <cstdint>

namespace KTCore {

/// Keeps assets for as long as they are used in every frame: purge() ends a frame and drops the rest.
template <class Key, class T>
class AssetCache : public Object {
public:
    /// The asset, which now counts as used in this frame, or null. No reference is added.
    T* find(const Key& key) {
        Entry* entry = m_entries.access(key);
        if (!entry) {
            return nullptr;
        }
        entry->lastUsedFrame = m_currentFrame;
        return entry->asset;
    }

    /// Keeps a reference to the asset, which counts as used in this frame.
    void add(const Key& key, T* asset) { m_entries.set(key, Entry{ObjectRef<T>(asset), m_currentFrame}); }

    /// Drops what was not used in this frame and begins the next.
    void purge() {
        typename Entries::Iterator entry(m_entries);
        for (entry.first(); !entry.isDone();) {
            if (entry.getValue().lastUsedFrame == m_currentFrame) {
                entry.next();
            } else {
                entry.remove();
            }
        }
        ++m_currentFrame;
    }

    void clear() { m_entries.clear(); }
    int getCount() const { return m_entries.getCount(); }

private:
    struct Entry {
        ObjectRef<T> asset;
        uint32_t lastUsedFrame = 0;
    };
    using Entries = Hash<Key, Entry, 64>;

    Entries m_entries;
    uint32_t m_currentFrame = 1;
};

} // namespace KTCore
