#include "server/base/Digests.h"
#include "server/protocols/account/Operations.h"

#include <algorithm>
#include <string_view>

namespace Services::Accounts {
namespace {

constexpr size_t kMostDevices = 3;
constexpr size_t kShortestPassword = 6;
constexpr size_t kIssuedPrefixLength = 8;
constexpr std::string_view kIssuedPrefixCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
/// Those of a device's identifier and of a member's number.
constexpr std::string_view kIssuedIdentifierCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-";

bool isEmailAddress(const std::string& name) {
    const std::vector<std::string> halves = split(name, "@");
    return halves.size() == 2 && !halves[0].empty() && name.find_first_of(" \t\r\n") == name.npos &&
           halves[1].find('.') != name.npos && !halves[1].starts_with('.') && !halves[1].ends_with('.');
}

/// The application makes such names for a device or a social identity: eight capitals and digits, a full stop, then
/// the device's identifier or the member's number.
bool isIssuedName(const std::string& name) {
    return name.size() > kIssuedPrefixLength + 1 &&
           name.find_first_not_of(kIssuedPrefixCharacters) == kIssuedPrefixLength && name[kIssuedPrefixLength] == '.' &&
           name.find_first_not_of(kIssuedIdentifierCharacters, kIssuedPrefixLength + 1) == name.npos;
}

void checkName(Exchange& exchange, const std::string& name, const std::string& ownAccountId) {
    if (!isAccountName(name)) {
        throw Refusal{"invalid-email", {{"username", name}}};
    }
    if (const std::optional<Account> holder = exchange.store.named(name); holder && holder->id != ownAccountId) {
        throw Refusal{"username-exists", {{"username", name}}};
    }
}

void checkPassword(const std::string& name, const std::string& password) {
    if (!isAcceptablePassword(password)) {
        throw Refusal{"invalid-password", {{"username", name}}};
    }
}

void replyWithAccount(Exchange& exchange, const Account& account) {
    pugi::xml_node element = exchange.reply.append_child("user-account");
    addAttribute(element, "user", account.name);
}

void replyWithDevices(Exchange& exchange, const Account& account) {
    replyWithAccount(exchange, account);
    pugi::xml_node list = exchange.reply.first_child().append_child("devices");
    for (const Device& device : exchange.store.devicesOf(account)) {
        const pugi::xml_node element = list.append_child("device");
        addAttribute(element, "did", device.id);
        addAttribute(element, "name", device.name);
        addAttribute(element, "model", device.model);
        addAttribute(element, "current", device.isCurrent ? "true" : "false");
    }
}

void signDeviceIn(Exchange& exchange, const Account& account) {
    const pugi::xml_node info = exchange.request.child("device-info");
    exchange.store.putDevice(account,
                             {exchange.deviceId(), info.attribute("name").value(), info.attribute("model").value()});
    exchange.store.makeCurrent(account, exchange.deviceId());
    replyWithAccount(exchange, account);
}

void renameDevice(Exchange& exchange, const Account& account, const std::string& name) {
    for (Device device : exchange.store.devicesOf(account)) {
        if (device.id == exchange.deviceId() && !name.empty()) {
            device.name = name;
            exchange.store.putDevice(account, device);
        }
    }
}

} // namespace

bool isAccountName(const std::string& name) {
    return isEmailAddress(name) || isIssuedName(name);
}

bool isAcceptablePassword(const std::string& password) {
    return characterCount(password) >= kShortestPassword;
}

/// Devices once had identities of their own. Nothing depends on them now, so the token is not kept.
void registerDevice(Exchange& exchange) {
    const pugi::xml_node device = exchange.request.child("to") ? exchange.request.child("to") : exchange.request;
    const pugi::xml_node element = exchange.reply.append_child("account");
    addAttribute(element, "did", device.attribute("did").value());
    addAttribute(element, "token", randomToken());
}

void registerUser(Exchange& exchange) {
    const pugi::xml_node auth = requiredElement(exchange.request, "auth");
    const std::string name = auth.attribute("user").value();
    const std::string password = auth.attribute("pass").value();
    checkName(exchange, name, "");
    checkPassword(name, password);
    signDeviceIn(exchange, exchange.store.create(name, password));
}

void addDevice(Exchange& exchange) {
    const Account account = exchange.account();
    std::vector<Device> others = exchange.store.devicesOf(account);
    std::erase_if(others, [&](const Device& device) { return device.id == exchange.deviceId(); });
    if (others.size() >= kMostDevices) {
        throw Refusal{"max-devices-exceeded", {{"max", std::to_string(kMostDevices)}}};
    }
    signDeviceIn(exchange, account);
}

/// A device that was refused for the limit must be able to list the others and remove one.
void describeAccount(Exchange& exchange) {
    replyWithDevices(exchange, exchange.account());
}

void removeDevice(Exchange& exchange) {
    const Account account = exchange.account();
    exchange.store.removeDevice(account, exchange.request.attribute("did").value());
    replyWithDevices(exchange, account);
}

void makeCurrent(Exchange& exchange) {
    const Account account = exchange.accountOfDevice();
    exchange.store.makeCurrent(account, exchange.deviceId());
    replyWithAccount(exchange, account);
}

void modifyAccount(Exchange& exchange) {
    Account account = exchange.accountOfDevice();
    const pugi::xml_attribute name = exchange.request.child("username").attribute("new");
    const pugi::xml_attribute password = exchange.request.child("password").attribute("new");
    if (name) {
        account.name = name.value();
        checkName(exchange, account.name, account.id);
    }
    if (password) {
        checkPassword(account.name, password.value());
        exchange.store.setPassword(account, password.value());
    }
    exchange.store.rename(account, account.name);
    renameDevice(exchange, account, exchange.request.child("deviceName").attribute("new").value());
    replyWithAccount(exchange, account);
}

/// A generated account holds nothing but the device that has just signed in to the other, so it simply ends. Any
/// other account is its owner's to close, so it is refused as a source, as wrong credentials are.
void mergeAccounts(Exchange& exchange) {
    const Account account = exchange.accountOfDevice();
    const pugi::xml_node credentials = requiredElement(exchange.request, "source");
    const std::string sourceName = credentials.attribute("user").value();
    const std::optional<Account> source = isIssuedName(sourceName)
                                              ? exchange.store.logIn(sourceName, credentials.attribute("pass").value())
                                              : std::nullopt;
    if (!source) {
        throw Refusal{"source-auth-failure"};
    }
    if (source->id != account.id) {
        exchange.store.remove(*source);
    }
    replyWithAccount(exchange, account);
}

} // namespace Services::Accounts
