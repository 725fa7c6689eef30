#pragma once

#include "app/services/account/AccountTypes.h"
#include "app/services/voices/VoiceDownloadTicket.h"

/// Hears what a reply of the account service says of the account, in the order of the document.
class SubscriptionParserDelegate {
public:
    virtual ~SubscriptionParserDelegate() = default;

    virtual void receivedServerID(const std::string& serverID, const std::string& deviceID) = 0;
    virtual void responseOkay(const std::string& username) = 0;
    virtual void forgotPassDone() = 0;

    virtual void clearAccountDevices() = 0;
    virtual void addAccountDevice(Device device) = 0;
    virtual void finishedAddingAccountDevices() = 0;

    virtual void authenticationFailed() = 0;
    virtual void usernameUnavailable(const std::string& username) = 0;
    virtual void invalidUsername(const std::string& username) = 0;
    virtual void invalidPassword(const std::string& username) = 0;
    virtual void credentialsExpired(const std::string& username) = 0;
    virtual void accountLocked(const std::string& username) = 0;
    virtual void deviceNotAssociated() = 0;
    virtual void deviceLimitError(unsigned int maxDevices) = 0;
    /// An error that has no call of its own.
    virtual void serverError(int sequence) = 0;

    /// Something to show to the user; the title may be empty.
    virtual void addMessage(const std::string& text, const std::string& title) = 0;
    virtual void voiceFontDownloadResponse(const VoiceDownloadTicket& ticket) = 0;
};
