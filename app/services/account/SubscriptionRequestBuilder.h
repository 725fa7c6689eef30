#pragma once

#include "KTNetwork/HTTPRequest.h"
#include "app/services/account/AccountTypes.h"
#include "app/services/voices/Voice.h"

#include <functional>
#include <optional>

namespace KTCore {
class XMLWriter;
}

inline constexpr const char* SubscriptionConfigGroup = "subscription";
inline constexpr const char* SubscriptionUserName = "subscriptionusername";
inline constexpr const char* SubscriptionPW = "subscriptionpw";
inline constexpr const char* SubscriptionRegistrationURL = "registrationurl";
inline constexpr const char* SubscriptionReRegistrationURL = "reregistrationurl";
inline constexpr const char* SubscriptionRegisterUserURL = "registeruserURL";
inline constexpr const char* SubscriptionAccountInfoURL = "accountinfourl";
inline constexpr const char* SubscriptionMakeCurrentURL = "makecurrenturl";
inline constexpr const char* SubscriptionModifyAccountURL = "modifyaccounturl";
inline constexpr const char* SubscriptionAddAccountDeviceURL = "adddeviceurl";
inline constexpr const char* SubscriptionRemoveAccountDeviceURL = "removedeviceurl";
inline constexpr const char* SubscriptionActivityURL = "activitylogURL";
inline constexpr const char* SubscriptionMergeURL = "mergeURL";
inline constexpr const char* SubscriptionForgotPasswordURL = "forgotpassurl";

inline constexpr const char* kUserNameAttr = "user";
inline constexpr const char* kPasswordAttr = "pass";

/// Makes the requests of the account service, ready to send, each with its AccountRequestType as the user data.
/// Their bodies hold passwords: never log one.
class SubscriptionRequestBuilder {
public:
    using Request = KTCore::ObjectRef<KTNetwork::HTTPRequest>;
    /// What is not given is left out of the body.
    using OptionalText = std::optional<std::string>;

    /// Without a configuration the requests have no address.
    explicit SubscriptionRequestBuilder(const KTCore::Config* config) : m_config(config) {}

    Request buildRegisterRequest() const;
    Request buildReRegisterRequestWithOldDID(const std::string& oldDeviceID, const std::string& serverID,
                                             const std::string& lastAuthorization) const;
    Request buildRegisterUserWithUsername(const AccountLogin& login, const OptionalText& serverID,
                                          const std::string& deviceName, bool wantsNews, bool isAutoID) const;
    Request buildAccountInfoWithUsername(const AccountLogin& login) const;
    /// The service makes the requesting device the current one.
    Request buildMakeCurrentWithUsername(const AccountLogin& login) const;
    Request buildAddAccountDeviceWithUsername(const AccountLogin& login, const OptionalText& serverID) const;
    Request buildModifyAccountWithUsername(const AccountLogin& login, const OptionalText& newUsername,
                                           const OptionalText& newPassword, const std::string& deviceName) const;
    Request buildRemoveAccountDeviceWithUsername(const AccountLogin& login, const std::string& deviceID,
                                                 int sequence) const;
    Request buildForgotPasswordWithUsername(const std::string& username, int sequence) const;
    /// This form has no request type, so its reply is ignored.
    Request buildActivityLogWithUsername(const AccountLogin& login, const std::string& action,
                                         const std::string& message, int sequence) const;
    Request buildActivityLogWithUsername(const AccountLogin& login, bool withGuidance, int sequence) const;
    Request buildMergeWithGeneratedId(const AccountLogin& generated, const AccountLogin& login, int sequence) const;
    Request buildVoiceFontListRequest(const AccountLogin& login, int sequence) const;
    Request buildVoiceFontDownload(const std::string& voiceId, const AccountLogin& login, int sequence) const;
    Request buildVoiceFontUpdateRequest(const VoiceList& voices, const AccountLogin& login, int sequence) const;
    Request buildExternalDisplayLogRequestWithProtocol(const OptionalText& protocol, const OptionalText& model,
                                                       const OptionalText& manufacturer, const AccountLogin& login,
                                                       int sequence) const;
    Request buildUsageLog() const;

private:
    Request buildGenericRequest(AccountRequestType type) const;
    /// `writeContent` adds the root element's attributes and children.
    Request build(AccountRequestType type, const char* root,
                  const std::function<void(KTCore::XMLWriter&)>& writeContent) const;
    const char* setting(const char* group, const char* key) const;

    const KTCore::Config* m_config;
};
