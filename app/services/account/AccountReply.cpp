#include "app/services/account/AccountReply.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/system/Console.h"
#include "KTUI/Alert.h"
#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/services/account/SubscriptionParser.h"
#include "app/services/voices/VoiceCatalogue.h"
#include "app/services/voices/VoiceDownloads.h"
#include "app/services/voices/VoiceManager.h"
#include "app/stores/AppEvents.h"

using KTCore::EventManager;

namespace {

std::optional<AppEvent> resultEventOf(AccountRequestType type) {
    switch (type) {
    case ACCOUNT_REQUEST_REGISTER_USER:
        return EVENT_ACCOUNT_REGISTER_RESULT;
    case ACCOUNT_REQUEST_MODIFY_ACCOUNT:
        return EVENT_ACCOUNT_MODIFY_RESULT;
    case ACCOUNT_REQUEST_ADD_DEVICE:
        return EVENT_ACCOUNT_LOGIN_RESULT;
    case ACCOUNT_REQUEST_FORGOT_PASSWORD:
        return EVENT_ACCOUNT_FORGOT_PASSWORD_RESULT;
    case ACCOUNT_REQUEST_MERGE_ACCOUNTS:
        return EVENT_ACCOUNT_MERGE_RESULT;
    default:
        return std::nullopt;
    }
}

void logNetworkError(int result) {
    constexpr std::pair<int, const char*> kTexts[] = {
        {KTCore::ERROR_INVALID_URL, "Http Error: Invalid URL"},
        {KTCore::ERROR_HTTP_FAILURE, "Http Error: Bad Server"},
        {KTCore::ERROR_HTTP_AUTH, "HTtp Error: Autorization[sic]"},
        {KTCore::ERROR_TIMEOUT, "Http Error: Timeout"},
    };
    for (const auto& [code, text] : kTexts) {
        if (code == result) {
            KTCore::Console::print("App", "%s", text);
        }
    }
}

} // namespace

void AccountReply::read(KTCore::Stream& body) {
    switch (m_type) {
    case ACCOUNT_REQUEST_NONE:
    case ACCOUNT_REQUEST_ACTIVITY_LOG:
    case ACCOUNT_REQUEST_EXTERNAL_DISPLAY_LOG:
        break;
    case ACCOUNT_REQUEST_USAGE_LOG:
        app().clearUsageLog();
        break;
    default:
        SubscriptionParser(*this, app().voiceManager()).parse(&body, nullptr, KTCore::XMLParser::Quiet);
        conclude();
    }
}

void AccountReply::conclude() {
    if (m_type == ACCOUNT_REQUEST_DEVICE_REREGISTRATION && m_manager.legacyState() != LegacyState::OtherDevice) {
        resumeDeferredRequest();
        return;
    }
    if (!m_isAnswered) {
        reportResult(ACCOUNT_ERROR_SERVER);
    }
    if (!m_hasContent) {
        reportMissingContent(VoiceDownloads::kRefusedByService);
    }
}

void AccountReply::handleNetworkError(int result) {
    logNetworkError(result);
    m_error = result == KTCore::ERROR_NO_NETWORK ? ACCOUNT_ERROR_NO_CONNECTION : ACCOUNT_ERROR_NETWORK;
    reportResult(m_error);
    reportMissingContent(result);
    if (m_type == ACCOUNT_REQUEST_VOICE_FONT_LIST && app().voiceManager()) {
        app().voiceManager()->catalogue().doneAddingVoicePackages();
    }
}

void AccountReply::reportResult(AccountError error) {
    const bool isReregistration = m_type == ACCOUNT_REQUEST_DEVICE_REREGISTRATION;
    if (const std::optional<AppEvent> event = resultEventOf(isReregistration ? m_pending.deferred : m_type)) {
        announce(*event, error == ACCOUNT_ERROR_NONE, error);
    }
}

void AccountReply::announce(int event, bool succeeded, AccountError error) {
    m_isAnswered = true;
    if (!succeeded) {
        m_error = error;
    }
    EventManager::broadcastEvent(event, succeeded, error);
}

void AccountReply::reportMissingContent(int voiceError) {
    if (m_type == ACCOUNT_REQUEST_ACCOUNT_INFO || m_type == ACCOUNT_REQUEST_REMOVE_DEVICE) {
        announce(EVENT_ACCOUNT_DEVICES_FAILED, false, m_error);
    } else if (m_type == ACCOUNT_REQUEST_VOICE_FONT_DOWNLOAD && app().voiceManager()) {
        app().voiceManager()->downloads().handleVoiceDownloadError(voiceError);
    }
}

void AccountReply::resumeDeferredRequest() {
    if (m_pending.deferred == ACCOUNT_REQUEST_ADD_DEVICE) {
        signInWithPendingCredentials();
    } else {
        m_manager.registerAccountWithUsername(*m_pending.username, *m_pending.password, false);
    }
}

void AccountReply::signInWithPendingCredentials() {
    m_isAnswered = true;
    m_manager.addDeviceToAccountWithUsername(*m_pending.username, *m_pending.password);
}

void AccountReply::storePendingCredentials() {
    if (m_pending.username) {
        m_manager.setUsername(*m_pending.username);
    }
    if (m_pending.password) {
        m_manager.setPassword(*m_pending.password);
    }
}

void AccountReply::receivedServerID(const std::string& /*serverID*/, const std::string& /*deviceID*/) {
    m_manager.m_storedIDs.legacyState = LegacyState::None;
}

void AccountReply::responseOkay(const std::string& /*username*/) {
    const bool signsIn = m_type == ACCOUNT_REQUEST_REGISTER_USER || m_type == ACCOUNT_REQUEST_ADD_DEVICE;
    if (signsIn || m_type == ACCOUNT_REQUEST_MODIFY_ACCOUNT || m_type == ACCOUNT_REQUEST_MERGE_ACCOUNTS) {
        storePendingCredentials();
        reportResult(ACCOUNT_ERROR_NONE);
    }
    if (signsIn && m_manager.legacyState() != LegacyState::None) {
        m_manager.clearStoredData();
    }
}

void AccountReply::forgotPassDone() {
    m_isAnswered = m_isAnswered || m_type == ACCOUNT_REQUEST_FORGOT_PASSWORD;
    EventManager::broadcastEvent(EVENT_ACCOUNT_FORGOT_PASSWORD_RESULT, true);
}

void AccountReply::clearAccountDevices() {
    m_manager.m_accountDevices.clear();
}

void AccountReply::addAccountDevice(Device device) {
    if (device.device_id == AppDelegate::deviceIDReplacement()) {
        device.current ? m_manager.markDeviceCurrent() : m_manager.markDeviceNoncurrent();
        return;
    }
    if (device.device_name.empty()) {
        device.device_name = "No Name";
    }
    if (device.model.empty()) {
        device.model = "No Model";
    }
    m_manager.m_accountDevices.push_back(std::move(device));
}

void AccountReply::finishedAddingAccountDevices() {
    m_hasContent = m_hasContent || m_type != ACCOUNT_REQUEST_VOICE_FONT_DOWNLOAD;
    EventManager::broadcastEvent(EVENT_ACCOUNT_DEVICES_RECEIVED);
}

void AccountReply::authenticationFailed() {
    if (m_type == ACCOUNT_REQUEST_ADD_DEVICE || m_type == ACCOUNT_REQUEST_FORGOT_PASSWORD) {
        reportResult(ACCOUNT_ERROR_BAD_LOGIN);
    } else if (m_type != ACCOUNT_REQUEST_DEVICE_REREGISTRATION) {
        m_isAnswered = true;
        m_error = ACCOUNT_ERROR_BAD_LOGIN;
        EventManager::broadcastEvent(EVENT_ACCOUNT_LOGIN_REQUIRED, true);
    }
}

void AccountReply::usernameUnavailable(const std::string& /*username*/) {
    const std::string wanted = m_pending.username.value_or("");
    // Only this device, or this member of the social network, can have made an account of such a name.
    const bool isOwnAccount =
        SubscriptionManager::usernameIsAutoGenerated(wanted) || SubscriptionManager::usernameIsFacebookID(wanted);
    if (m_type == ACCOUNT_REQUEST_REGISTER_USER && isOwnAccount) {
        signInWithPendingCredentials();
    } else {
        rejectNewCredentials(ACCOUNT_ERROR_USERNAME_UNAVAILABLE);
    }
}

void AccountReply::invalidUsername(const std::string& /*username*/) {
    rejectNewCredentials(ACCOUNT_ERROR_INVALID_USERNAME);
}

void AccountReply::invalidPassword(const std::string& /*username*/) {
    rejectNewCredentials(ACCOUNT_ERROR_INVALID_PASSWORD);
}

void AccountReply::rejectNewCredentials(AccountError error) {
    if (m_type == ACCOUNT_REQUEST_REGISTER_USER || m_type == ACCOUNT_REQUEST_MODIFY_ACCOUNT) {
        reportResult(error);
    }
}

void AccountReply::credentialsExpired(const std::string& /*username*/) {
    announce(EVENT_ACCOUNT_LOGIN_RESULT, false, ACCOUNT_ERROR_CREDENTIALS_EXPIRED);
}

void AccountReply::accountLocked(const std::string& /*username*/) {
    announce(EVENT_ACCOUNT_LOGIN_RESULT, false, ACCOUNT_ERROR_ACCOUNT_LOCKED);
}

void AccountReply::deviceNotAssociated() {
    m_manager.clearPassword();
    m_manager.clearUsername();
    authenticationFailed();
}

void AccountReply::deviceLimitError(unsigned int maxDevices) {
    m_manager.setMaxDevices(maxDevices);
    if (m_type == ACCOUNT_REQUEST_ADD_DEVICE) {
        storePendingCredentials();
    }
    if (m_type == ACCOUNT_REQUEST_ADD_DEVICE || m_type == ACCOUNT_REQUEST_REGISTER_USER) {
        reportResult(ACCOUNT_ERROR_DEVICE_LIMIT);
    }
}

void AccountReply::serverError(int /*sequence*/) {
    if (m_type != ACCOUNT_REQUEST_DEVICE_REREGISTRATION) {
        reportResult(ACCOUNT_ERROR_SERVER);
    }
}

void AccountReply::addMessage(const std::string& text, const std::string& title) {
    flow().addAlertView(std::make_shared<KTUI::Alert>(title, text, std::vector{getString("OK")}));
}

void AccountReply::voiceFontDownloadResponse(const VoiceDownloadTicket& ticket) {
    if (m_type == ACCOUNT_REQUEST_VOICE_FONT_DOWNLOAD && !m_hasContent && app().voiceManager()) {
        m_hasContent = true;
        app().voiceManager()->downloads().handleVoiceDownloadResponse(ticket);
    }
}
