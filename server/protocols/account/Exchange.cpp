#include "server/protocols/account/Exchange.h"

#include <algorithm>

namespace Services::Accounts {

Account Exchange::account() const {
    const pugi::xml_node auth = requiredElement(request, "auth");
    const std::optional<Account> account = store.logIn(auth.attribute("user").value(), auth.attribute("pass").value());
    if (!account) {
        throw Refusal{"auth-failure"};
    }
    return *account;
}

Account Exchange::accountOfDevice() const {
    Account owner = account();
    const std::vector<Device> devices = store.devicesOf(owner);
    if (std::none_of(devices.begin(), devices.end(),
                     [this](const Device& device) { return device.id == deviceId(); })) {
        throw Refusal{"device-not-associated"};
    }
    return owner;
}

std::string Exchange::deviceId() const {
    return requiredElement(request, "auth").attribute("rdid").value();
}

} // namespace Services::Accounts
