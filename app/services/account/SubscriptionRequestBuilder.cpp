#include "app/services/account/SubscriptionRequestBuilder.h"

#include "KTCore/stream/MemoryStream.h"
#include "KTCore/system/Console.h"
#include "KTCore/xml/XMLWriter.h"
#include "KTPlatform/Device.h"
#include "app/core/AppDelegate.h"

#include <map>

using KTCore::Console;
using KTCore::XMLWriter;
using Builder = SubscriptionRequestBuilder;

namespace {

constexpr int kRetryCount = 4;
constexpr int kTimeoutMs = 15000;
constexpr int kBufferBytes = 2048;
constexpr const char* kVoiceGroup = "Voice";
constexpr const char* kSequenceAttribute = "seq";

struct Setting {
    const char* group;
    const char* key;
};

Setting addressSetting(AccountRequestType type) {
    static const std::map<AccountRequestType, Setting> settings = {
        {ACCOUNT_REQUEST_DEVICE_REGISTRATION, {SubscriptionConfigGroup, SubscriptionRegistrationURL}},
        {ACCOUNT_REQUEST_DEVICE_REREGISTRATION, {SubscriptionConfigGroup, SubscriptionReRegistrationURL}},
        {ACCOUNT_REQUEST_REGISTER_USER, {SubscriptionConfigGroup, SubscriptionRegisterUserURL}},
        {ACCOUNT_REQUEST_ACCOUNT_INFO, {SubscriptionConfigGroup, SubscriptionAccountInfoURL}},
        {ACCOUNT_REQUEST_MODIFY_ACCOUNT, {SubscriptionConfigGroup, SubscriptionModifyAccountURL}},
        {ACCOUNT_REQUEST_ADD_DEVICE, {SubscriptionConfigGroup, SubscriptionAddAccountDeviceURL}},
        {ACCOUNT_REQUEST_REMOVE_DEVICE, {SubscriptionConfigGroup, SubscriptionRemoveAccountDeviceURL}},
        {ACCOUNT_REQUEST_MAKE_CURRENT, {SubscriptionConfigGroup, SubscriptionMakeCurrentURL}},
        {ACCOUNT_REQUEST_FORGOT_PASSWORD, {SubscriptionConfigGroup, SubscriptionForgotPasswordURL}},
        {ACCOUNT_REQUEST_ACTIVITY_LOG, {SubscriptionConfigGroup, SubscriptionActivityURL}},
        {ACCOUNT_REQUEST_MERGE_ACCOUNTS, {SubscriptionConfigGroup, SubscriptionMergeURL}},
        {ACCOUNT_REQUEST_VOICE_FONT_DOWNLOAD, {kVoiceGroup, "voicefontdownloadURL"}},
        {ACCOUNT_REQUEST_VOICE_FONT_LIST, {kVoiceGroup, "voicefontlistURL"}},
        {ACCOUNT_REQUEST_VOICE_FONT_UPDATES, {kVoiceGroup, "voicefontupdateURL"}},
        {ACCOUNT_REQUEST_EXTERNAL_DISPLAY_LOG, {"ExternalDisplay", "externalDisplayLogURL"}},
        {ACCOUNT_REQUEST_USAGE_LOG, {"Usage", "usageLogURL"}},
    };
    return settings.at(type);
}

using Attributes = std::initializer_list<std::pair<const char*, Builder::OptionalText>>;

void writeAttributes(XMLWriter& writer, Attributes attributes) {
    for (const auto& [name, value] : attributes) {
        if (value) {
            writer.writeAttributeString(name, value->c_str());
        }
    }
}

void writeElement(XMLWriter& writer, const char* name, Attributes attributes) {
    writer.writeStartElement(name);
    writeAttributes(writer, attributes);
    writer.writeEndElement();
}

void writeElementIfGiven(XMLWriter& writer, const char* name, const char* attribute,
                         const Builder::OptionalText& value) {
    if (value) {
        writeElement(writer, name, {{attribute, value}});
    }
}

void buildAuthElement(XMLWriter& writer, const AccountLogin& login) {
    writeElement(writer, "auth",
                 {{kUserNameAttr, login.username},
                  {kPasswordAttr, login.password},
                  {"rdid", AppDelegate::deviceIDReplacement()},
                  {"app", KTPlatform::Device::bundleIdentifier()},
                  {"ver", KTPlatform::Device::bundleVersion()}});
}

void writeDeviceInfo(XMLWriter& writer, const std::string& deviceName) {
    writeElement(writer, "device-info", {{"name", deviceName}, {"model", KTPlatform::Device::model()}});
}

void beginNumbered(XMLWriter& writer, const AccountLogin& login, int sequence) {
    writer.writeAttributeInt32(kSequenceAttribute, sequence);
    buildAuthElement(writer, login);
}

void beginVoiceRequest(XMLWriter& writer, const AccountLogin& login, int sequence) {
    writer.writeAttributeInt32(kSequenceAttribute, sequence);
    writer.writeAttributeString("region", "NORAM");
    buildAuthElement(writer, login);
}

} // namespace

const char* Builder::setting(const char* group, const char* key) const {
    return m_config ? m_config->getString(group, key) : "";
}

Builder::Request Builder::buildGenericRequest(AccountRequestType type) const {
    const Setting address = addressSetting(type);
    Request request = KTCore::adoptRef(KTNetwork::HTTPRequest::alloc());
    request->setURL(setting(address.group, address.key));
    request->setUserData(type);
    request->setMethod("POST");
    request->setContentType("application/xml");
    request->setRetryCount(kRetryCount);
    request->setRequestHeader("x-qv-enforce-auth", "1");
    request->setUsername(setting(SubscriptionConfigGroup, SubscriptionUserName));
    request->setPassword(setting(SubscriptionConfigGroup, SubscriptionPW));
    request->setTimeout(kTimeoutMs);
    request->setContent(KTCore::makeRef<KTCore::MemoryStream>(kBufferBytes, kBufferBytes));
    request->setResponseStream(KTCore::makeRef<KTCore::MemoryStream>(kBufferBytes, kBufferBytes));
    return request;
}

Builder::Request Builder::build(AccountRequestType type, const char* root,
                                const std::function<void(XMLWriter&)>& writeContent) const {
    Request request = buildGenericRequest(type);
    // Writing to a stream that grows in memory cannot fail.
    XMLWriter writer;
    writer.open(XMLWriter::Indented, request->getContentStream());
    writer.writeStartElement(root);
    writeContent(writer);
    writer.writeEndElement();
    writer.close();
    return request;
}

Builder::Request Builder::buildRegisterRequest() const {
    return build(ACCOUNT_REQUEST_DEVICE_REGISTRATION, "register", [](XMLWriter& writer) {
        writeAttributes(writer, {{"did", AppDelegate::deviceIDReplacement()}});
    });
}

Builder::Request Builder::buildReRegisterRequestWithOldDID(const std::string& oldDeviceID, const std::string& serverID,
                                                           const std::string& lastAuthorization) const {
    return build(ACCOUNT_REQUEST_DEVICE_REREGISTRATION, "reregister", [&](XMLWriter& writer) {
        writeElement(writer, "from", {{"did", oldDeviceID}, {"token", serverID}, {"lastauth", lastAuthorization}});
        writeElement(writer, "to", {{"did", AppDelegate::deviceIDReplacement()}});
    });
}

Builder::Request Builder::buildRegisterUserWithUsername(const AccountLogin& login, const OptionalText& serverID,
                                                        const std::string& deviceName, bool wantsNews,
                                                        bool isAutoID) const {
    return build(ACCOUNT_REQUEST_REGISTER_USER, "register-user", [&](XMLWriter& writer) {
        buildAuthElement(writer, login);
        writeElement(writer, "optin-flags", {{"value", wantsNews ? "1" : "0"}});
        writeElementIfGiven(writer, "token", "value", serverID);
        writeDeviceInfo(writer, deviceName);
        writeElement(writer, "generated-credentials", {{"value", isAutoID ? "true" : "false"}});
    });
}

Builder::Request Builder::buildAccountInfoWithUsername(const AccountLogin& login) const {
    return build(ACCOUNT_REQUEST_ACCOUNT_INFO, "account-info",
                 [&](XMLWriter& writer) { buildAuthElement(writer, login); });
}

Builder::Request Builder::buildMakeCurrentWithUsername(const AccountLogin& login) const {
    return build(ACCOUNT_REQUEST_MAKE_CURRENT, "make-rdid-current",
                 [&](XMLWriter& writer) { buildAuthElement(writer, login); });
}

Builder::Request Builder::buildAddAccountDeviceWithUsername(const AccountLogin& login,
                                                            const OptionalText& serverID) const {
    return build(ACCOUNT_REQUEST_ADD_DEVICE, "add-requesting-device", [&](XMLWriter& writer) {
        writeDeviceInfo(writer, KTPlatform::Device::name());
        buildAuthElement(writer, login);
        writeElementIfGiven(writer, "token", "value", serverID);
    });
}

Builder::Request Builder::buildModifyAccountWithUsername(const AccountLogin& login, const OptionalText& newUsername,
                                                         const OptionalText& newPassword,
                                                         const std::string& deviceName) const {
    return build(ACCOUNT_REQUEST_MODIFY_ACCOUNT, "modify-account", [&](XMLWriter& writer) {
        buildAuthElement(writer, login);
        writeElementIfGiven(writer, "username", "new", newUsername);
        writeElementIfGiven(writer, "password", "new", newPassword);
        writeElement(writer, "deviceName", {{"new", deviceName}});
    });
}

Builder::Request Builder::buildRemoveAccountDeviceWithUsername(const AccountLogin& login, const std::string& deviceID,
                                                               int sequence) const {
    return build(ACCOUNT_REQUEST_REMOVE_DEVICE, "remove-device", [&](XMLWriter& writer) {
        writeAttributes(writer, {{"did", deviceID}});
        beginNumbered(writer, login, sequence);
    });
}

Builder::Request Builder::buildForgotPasswordWithUsername(const std::string& username, int sequence) const {
    return build(ACCOUNT_REQUEST_FORGOT_PASSWORD, "forgot-password-req", [&](XMLWriter& writer) {
        writeAttributes(writer, {{kUserNameAttr, username}, {kSequenceAttribute, std::to_string(sequence)}});
    });
}

Builder::Request Builder::buildActivityLogWithUsername(const AccountLogin& login, const std::string& action,
                                                       const std::string& message, int sequence) const {
    Request request = build(ACCOUNT_REQUEST_ACTIVITY_LOG, "activity-log-req", [&](XMLWriter& writer) {
        beginNumbered(writer, login, sequence);
        writeElement(writer, "user-activity", {{"action", action}, {"message", message}});
    });
    request->setUserData(ACCOUNT_REQUEST_NONE);
    return request;
}

Builder::Request Builder::buildActivityLogWithUsername(const AccountLogin& login, bool withGuidance,
                                                       int sequence) const {
    const char* action = withGuidance ? "STARTED_ROUTING_WITH_LVG" : "STARTED_ROUTING_WITHOUT_LVG";
    const char* message = withGuidance ? "user started guidance with LVG" : "user started guidance without LVG";
    Request request = buildActivityLogWithUsername(login, action, message, sequence);
    request->setUserData(ACCOUNT_REQUEST_ACTIVITY_LOG);
    return request;
}

Builder::Request Builder::buildMergeWithGeneratedId(const AccountLogin& generated, const AccountLogin& login,
                                                    int sequence) const {
    return build(ACCOUNT_REQUEST_MERGE_ACCOUNTS, "merge-accounts", [&](XMLWriter& writer) {
        beginNumbered(writer, login, sequence);
        writeElement(writer, "source", {{kUserNameAttr, generated.username}, {kPasswordAttr, generated.password}});
    });
}

Builder::Request Builder::buildVoiceFontListRequest(const AccountLogin& login, int sequence) const {
    return build(ACCOUNT_REQUEST_VOICE_FONT_LIST, "voice-font-list-req",
                 [&](XMLWriter& writer) { beginVoiceRequest(writer, login, sequence); });
}

Builder::Request Builder::buildVoiceFontDownload(const std::string& voiceId, const AccountLogin& login,
                                                 int sequence) const {
    return build(ACCOUNT_REQUEST_VOICE_FONT_DOWNLOAD, "voice-font-download-req", [&](XMLWriter& writer) {
        beginVoiceRequest(writer, login, sequence);
        writeElement(writer, "voice-font", {{"id", voiceId}});
    });
}

Builder::Request Builder::buildVoiceFontUpdateRequest(const VoiceList& voices, const AccountLogin& login,
                                                      int sequence) const {
    return build(ACCOUNT_REQUEST_VOICE_FONT_UPDATES, "voice-font-updates-req", [&](XMLWriter& writer) {
        beginVoiceRequest(writer, login, sequence);
        for (const VoicePtr& voice : voices) {
            writeElement(writer, "voice-font", {{"id", voice->identifier}, {"version", voice->version}});
        }
    });
}

Builder::Request Builder::buildExternalDisplayLogRequestWithProtocol(const OptionalText& protocol,
                                                                     const OptionalText& model,
                                                                     const OptionalText& manufacturer,
                                                                     const AccountLogin& login, int sequence) const {
    Console::print("App", "buildExternalDisplayLogRequestWithProtocol");
    return build(ACCOUNT_REQUEST_EXTERNAL_DISPLAY_LOG, "accessory-connect-req", [&](XMLWriter& writer) {
        beginNumbered(writer, login, sequence);
        const Attributes connection = {{"mfr", manufacturer}, {"model", model}, {"protocol", protocol}};
        writeElement(writer, "connection", connection);
        Console::print("App", "buildExternalDisplayLogRequestWithProtocol log the following model.");
        for (const auto& [name, value] : connection) {
            Console::print("App", "%s = %s", name, value.value_or("").c_str());
        }
    });
}

Builder::Request Builder::buildUsageLog() const {
    Request request = buildGenericRequest(ACCOUNT_REQUEST_USAGE_LOG);
    app().writeUsageLog(request->getContentStream());
    return request;
}
