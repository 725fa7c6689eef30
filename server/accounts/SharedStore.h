#pragma once

#include "server/accounts/AccountStore.h"

#include <mutex>
#include <optional>

namespace Services {

/// An account store that the server's threads take turns at. Its file is opened on first use.
class SharedStore {
public:
    explicit SharedStore(std::filesystem::path file) : m_file(std::move(file)) {}

    /// Calls the work with the store to itself, and returns what it returns.
    template <typename Work>
    auto use(Work work) {
        const std::lock_guard lock(m_mutex);
        if (!m_store) {
            m_store.emplace(m_file);
        }
        return work(*m_store);
    }

private:
    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::optional<AccountStore> m_store;
};

} // namespace Services
