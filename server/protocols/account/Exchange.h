#pragma once

#include "server/accounts/AccountStore.h"
#include "server/protocols/Protocols.h"
#include "server/protocols/Wire.h"

#include <string>

namespace Services::Accounts {

/// Thrown by an operation to answer with an error element, still with status 200.
struct Refusal {
    std::string name;
    std::map<std::string, std::string> attributes = {};
};

/// One request to the account service, and its reply.
struct Exchange {
    /// The account whose credentials the request carries. Throws a Refusal when they are wrong.
    Account account() const;
    /// The same, and the requesting device must be one of the account's.
    Account accountOfDevice() const;
    std::string deviceId() const;

    const Sources& sources;
    AccountStore& store;
    const std::string& origin;
    /// The request's root element.
    pugi::xml_node request;
    /// The reply's document.
    pugi::xml_node reply;
};

} // namespace Services::Accounts
