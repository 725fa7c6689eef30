#pragma once

#include "server/base/Database.h"
#include "server/base/Text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Services {

struct Account {
    std::string id;
    std::string name;
    /// Secret, and the same for the life of the account.
    std::string key;
};

struct Device {
    std::string id;
    std::string name;
    std::string model;
    bool isCurrent = false;
};

/// Accounts, their devices and the tickets handed out for them, in a file that only the user can read. Names ignore
/// case. Neither a password nor a ticket is stored, only its hash. Use it from one thread at a time.
class AccountStore {
public:
    /// Throws std::runtime_error when the file cannot be used.
    explicit AccountStore(const std::filesystem::path& file);

    std::optional<Account> named(const std::string& name);
    std::optional<Account> withId(const std::string& id);
    std::optional<Account> logIn(const std::string& name, const std::string& password);
    /// The name must be free.
    Account create(const std::string& name, const std::string& password);
    void rename(const Account& account, const std::string& name);
    void setPassword(const Account& account, const std::string& password);
    void remove(const Account& account);

    /// In the order in which they were added.
    std::vector<Device> devicesOf(const Account& account);
    /// Adds the device or updates its name and model.
    void putDevice(const Account& account, const Device& device);
    void removeDevice(const Account& account, const std::string& deviceId);
    void makeCurrent(const Account& account, const std::string& deviceId);

    /// A token that stands for the subject, for that purpose only, until it expires.
    std::string issueTicket(const std::string& purpose, const std::string& subject, Time expiry);
    std::optional<std::string> subjectOfTicket(const std::string& purpose, const std::string& token);
    void revokeTickets(const std::string& purpose, const std::string& subject);

    /// For a service that keeps tables of its own beside these.
    Database& database() { return m_database; }

private:
    Database m_database;
};

} // namespace Services
