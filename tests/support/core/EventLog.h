#pragma once

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "KTCore/event/EventListener.h"

namespace Testing {

/// Keeps the chosen events, in the order in which they were broadcast.
class EventLog {
public:
    struct Entry {
        int id = 0;
        long param1 = 0;
        long param2 = 0;

        bool operator==(const Entry&) const = default;
        friend std::ostream& operator<<(std::ostream& output, const Entry& entry) {
            return output << entry.id << '(' << entry.param1 << ", " << entry.param2 << ')';
        }
    };
    using Entries = std::vector<Entry>;

    EventLog(std::initializer_list<int> ids) {
        for (const int id : ids) {
            m_listener.on(id, [this, id](long param1, long param2) { m_entries.push_back({id, param1, param2}); });
        }
    }

    /// What has arrived since the last call.
    Entries take() { return std::exchange(m_entries, {}); }

private:
    Entries m_entries;
    KTCore::EventListener m_listener;
};

} // namespace Testing
