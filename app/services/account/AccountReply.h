#pragma once

#include "app/services/account/SubscriptionManager.h"
#include "app/services/account/SubscriptionParserDelegate.h"

namespace KTCore {
class Stream;
}

/// Acts on the outcome of one request of the SubscriptionManager. Whoever waits for that request hears an end, also
/// when the reply says nothing that fits it.
class AccountReply final : private SubscriptionParserDelegate {
public:
    AccountReply(SubscriptionManager& manager, AccountRequestType type, SubscriptionManager::Pending pending)
        : m_manager(manager), m_type(type), m_pending(std::move(pending)) {}

    /// The service has answered.
    void read(KTCore::Stream& body);
    /// It has not, or not with status 200; `result` is the network manager's.
    void handleNetworkError(int result);

private:
    void receivedServerID(const std::string& serverID, const std::string& deviceID) override;
    void responseOkay(const std::string& username) override;
    void forgotPassDone() override;
    void clearAccountDevices() override;
    void addAccountDevice(Device device) override;
    void finishedAddingAccountDevices() override;
    void authenticationFailed() override;
    void usernameUnavailable(const std::string& username) override;
    void invalidUsername(const std::string& username) override;
    void invalidPassword(const std::string& username) override;
    void credentialsExpired(const std::string& username) override;
    void accountLocked(const std::string& username) override;
    void deviceNotAssociated() override;
    void deviceLimitError(unsigned int maxDevices) override;
    void serverError(int sequence) override;
    void addMessage(const std::string& text, const std::string& title) override;
    void voiceFontDownloadResponse(const VoiceDownloadTicket& ticket) override;

    void conclude();
    void resumeDeferredRequest();
    void signInWithPendingCredentials();
    void storePendingCredentials();
    void rejectNewCredentials(AccountError error);
    void reportResult(AccountError error);
    void announce(int event, bool succeeded, AccountError error);
    void reportMissingContent(int voiceError);

    SubscriptionManager& m_manager;
    const AccountRequestType m_type;
    const SubscriptionManager::Pending m_pending;
    /// Whether an event has gone out that ends the wait for a result, or another request will send one.
    bool m_isAnswered = false;
    /// Whether the device list or the ticket that was asked for has arrived.
    bool m_hasContent = false;
    /// The reason, when it has not.
    AccountError m_error = ACCOUNT_ERROR_SERVER;
};
