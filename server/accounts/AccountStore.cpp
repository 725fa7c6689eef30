#include "server/accounts/AccountStore.h"

#include "server/base/Digests.h"

namespace Services {
namespace {

constexpr unsigned kHashRounds = 20000;

constexpr const char* kSchema = R"(
    pragma foreign_keys = on;
    pragma busy_timeout = 5000;
    begin;
    create table if not exists accounts (
        id integer primary key autoincrement, name text not null unique collate nocase, key text not null,
        salt text not null, hash text not null);
    create table if not exists devices (
        account integer not null references accounts on delete cascade, id text not null, name text, model text,
        is_current integer not null default 0, unique (account, id));
    create table if not exists tickets (hash text primary key, purpose text, subject text, expiry integer);
    commit;
)";

std::string hashOf(const std::string& password, const std::string& salt) {
    return hexadecimal(passwordHash(password, salt, kHashRounds));
}

std::string hashOfTicket(const std::string& token) {
    return hexadecimal(sha256(token));
}

std::optional<Account> accountFrom(const std::vector<Database::Row>& rows) {
    return rows.empty() ? std::nullopt : std::optional(Account{rows[0][0], rows[0][1], rows[0][2]});
}

} // namespace

AccountStore::AccountStore(const std::filesystem::path& file) : m_database(file) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    m_database.execute(kSchema);
}

std::optional<Account> AccountStore::named(const std::string& name) {
    return accountFrom(m_database.query("select id, name, key from accounts where name = ?", {name}));
}

std::optional<Account> AccountStore::withId(const std::string& id) {
    return accountFrom(m_database.query("select id, name, key from accounts where id = ?", {id}));
}

std::optional<Account> AccountStore::logIn(const std::string& name, const std::string& password) {
    const std::vector<Database::Row> rows = m_database.query("select salt, hash from accounts where name = ?", {name});
    return !rows.empty() && sameSecret(hashOf(password, rows[0][0]), rows[0][1]) ? named(name) : std::nullopt;
}

Account AccountStore::create(const std::string& name, const std::string& password) {
    const std::string salt = randomToken();
    m_database.query("insert into accounts (name, key, salt, hash) values (?, ?, ?, ?)",
                     {name, randomToken(), salt, hashOf(password, salt)});
    return *named(name);
}

void AccountStore::rename(const Account& account, const std::string& name) {
    m_database.query("update accounts set name = ? where id = ?", {name, account.id});
}

void AccountStore::setPassword(const Account& account, const std::string& password) {
    const std::string salt = randomToken();
    m_database.query("update accounts set salt = ?, hash = ? where id = ?", {salt, hashOf(password, salt), account.id});
}

void AccountStore::remove(const Account& account) {
    m_database.query("delete from accounts where id = ?", {account.id});
}

std::vector<Device> AccountStore::devicesOf(const Account& account) {
    std::vector<Device> devices;
    for (const Database::Row& row : m_database.query(
             "select id, name, model, is_current from devices where account = ? order by rowid", {account.id})) {
        devices.push_back({row[0], row[1], row[2], row.back() == "1"});
    }
    return devices;
}

void AccountStore::putDevice(const Account& account, const Device& device) {
    m_database.query("insert into devices (account, id, name, model) values (?, ?, ?, ?) "
                     "on conflict (account, id) do update set name = excluded.name, model = excluded.model",
                     {account.id, device.id, device.name, device.model});
}

void AccountStore::removeDevice(const Account& account, const std::string& deviceId) {
    m_database.query("delete from devices where account = ? and id = ?", {account.id, deviceId});
}

void AccountStore::makeCurrent(const Account& account, const std::string& deviceId) {
    m_database.query("update devices set is_current = (id = ?) where account = ?", {deviceId, account.id});
}

std::string AccountStore::issueTicket(const std::string& purpose, const std::string& subject, Time expiry) {
    std::string token = randomToken();
    m_database.query("delete from tickets where expiry < unixepoch()");
    m_database.query("insert into tickets values (?, ?, ?, ?)",
                     {hashOfTicket(token), purpose, subject, secondsText(expiry)});
    return token;
}

std::optional<std::string> AccountStore::subjectOfTicket(const std::string& purpose, const std::string& token) {
    const std::vector<Database::Row> rows =
        m_database.query("select subject from tickets where hash = ? and purpose = ? and expiry >= unixepoch()",
                         {hashOfTicket(token), purpose});
    return rows.empty() ? std::nullopt : std::optional(rows[0][0]);
}

void AccountStore::revokeTickets(const std::string& purpose, const std::string& subject) {
    m_database.query("delete from tickets where purpose = ? and subject = ?", {purpose, subject});
}

} // namespace Services
