#pragma once

#include "server/accounts/SharedStore.h"
#include "server/protocols/account/Exchange.h"

#include <memory>

/// The operations of the account service, and the pages and files that their replies point to.
namespace Services::Accounts {

void registerDevice(Exchange& exchange);
void registerUser(Exchange& exchange);
void addDevice(Exchange& exchange);
void removeDevice(Exchange& exchange);
void makeCurrent(Exchange& exchange);
void describeAccount(Exchange& exchange);
void modifyAccount(Exchange& exchange);
void mergeAccounts(Exchange& exchange);
/// An e-mail address, or a name that the application makes for a device or a social identity. Neither holds a line
/// break, so either can head a letter.
bool isAccountName(const std::string& name);
bool isAcceptablePassword(const std::string& password);

void sendPasswordLetter(Exchange& exchange);
void addPasswordPages(Endpoints& endpoints, const std::shared_ptr<SharedStore>& store);

void listVoices(Exchange& exchange);
void issueVoiceTicket(Exchange& exchange);
void listVoiceUpdates(Exchange& exchange);
void addVoiceFiles(Endpoints& endpoints, const Sources& sources, const std::shared_ptr<SharedStore>& store);

} // namespace Services::Accounts
