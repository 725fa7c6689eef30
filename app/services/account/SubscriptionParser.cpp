#include "app/services/account/SubscriptionParser.h"

#include "app/services/account/SubscriptionRequestBuilder.h"
#include "app/services/voices/VoiceCatalogue.h"
#include "app/services/voices/VoiceManager.h"
#include "app/services/voices/VoiceUpdater.h"
#include "app/stores/XMLFile.h"

#include <cstdlib>
#include <utility>

namespace {

/// What an element makes of its children.
enum Context : int {
    Top = KTCore::XMLParser::kDocument,
    Empty,
    MessageList,
    Message,
    ErrorList,
    UserAccount,
    DeviceList,
    DownloadTickets,
    UpdateList,
    Catalogue,
    Package,
    PackageDescription,
    PackageVoices,
    PackageVoice,
    VoiceDescription,
};

constexpr const char* kVoiceElement = "voice-font";
constexpr int kDecimal = 10;

VoiceFile voiceFileFrom(const KTCore::Dictionary& attributes) {
    VoiceFile file;
    file.voice_id = attributes.getString("id");
    file.fileSize = attributes.getInt32("size");
    file.category = attributes.getString("categories", VoiceFile::kDefaultCategory);
    file.previewUrl = attributes.getString("preview");
    file.iconUrl = attributes.getString("icon");
    return file;
}

} // namespace

int SubscriptionParser::onStartElement(const char* name, const Attributes& attributes, int parentType) {
    if (isElement(name, "msgs")) {
        return MessageList;
    }
    switch (parentType) {
    case Top:
        return startAtTop(name, attributes);
    case MessageList:
        return isElement(name, "msg") ? Message : Top;
    case Message:
        m_messageTitle = attributes.getString("title");
        return Top;
    case ErrorList:
        readError(name, attributes);
        return Top;
    case UserAccount:
        return startInAccount(name);
    case DeviceList:
    case DownloadTickets:
    case UpdateList:
        readListEntry(name, attributes, parentType);
        return Top;
    default:
        return startInCatalogue(name, attributes, parentType);
    }
}

int SubscriptionParser::startAtTop(const char* name, const Attributes& attributes) {
    if (isElement(name, "account")) {
        m_delegate.receivedServerID(attributes.getString("token"), attributes.getString("did"));
        return Empty;
    }
    if (isElement(name, "err") || isElement(name, "error")) {
        return ErrorList;
    }
    if (isElement(name, "user-account")) {
        m_delegate.responseOkay(attributes.getString(kUserNameAttr));
        return UserAccount;
    }
    if (isElement(name, "forgot-password-resp")) {
        m_delegate.forgotPassDone();
        return Empty;
    }
    if (isElement(name, "voice-font-download-resp")) {
        return DownloadTickets;
    }
    if (m_voiceManager && isElement(name, "voice-font-list-resp")) {
        m_voiceManager->catalogue().clearVoicePackageList();
        return Catalogue;
    }
    return m_voiceManager && isElement(name, "voice-font-updates-resp") ? UpdateList : Top;
}

int SubscriptionParser::startInAccount(const char* name) {
    if (isElement(name, "devices")) {
        m_delegate.clearAccountDevices();
        return DeviceList;
    }
    return isElement(name, "properties") ? Empty : Top;
}

int SubscriptionParser::startInCatalogue(const char* name, const Attributes& attributes, int parentType) {
    if (parentType == Catalogue && isElement(name, "voice-font-product")) {
        m_package = {};
        m_package.package_id = attributes.getString("id");
        return Package;
    }
    if (parentType == Package && isElement(name, "desc")) {
        m_package.title = attributes.getString("title");
        return PackageDescription;
    }
    if (parentType == Package && isElement(name, "voice-fonts")) {
        return PackageVoices;
    }
    if (parentType == PackageVoices && isElement(name, kVoiceElement)) {
        m_voiceFile = voiceFileFrom(attributes);
        return PackageVoice;
    }
    if (parentType == PackageVoice && isElement(name, "desc")) {
        m_voiceFile.title = attributes.getString("title");
        return VoiceDescription;
    }
    return Top;
}

void SubscriptionParser::readError(const char* name, const Attributes& attributes) {
    const std::string username = attributes.getString("username");
    if (isElement(name, "auth-failure") || isElement(name, "authentication-error")) {
        m_delegate.authenticationFailed();
    } else if (isElement(name, "username-exists")) {
        m_delegate.usernameUnavailable(username);
    } else if (isElement(name, "invalid-email")) {
        m_delegate.invalidUsername(username);
    } else if (isElement(name, "invalid-password")) {
        m_delegate.invalidPassword(username);
    } else if (isElement(name, "credentials-expired")) {
        m_delegate.credentialsExpired(username);
    } else if (isElement(name, "account-locked")) {
        m_delegate.accountLocked(username);
    } else if (isElement(name, "device-not-associated")) {
        m_delegate.deviceNotAssociated();
    } else if (isElement(name, "max-devices-exceeded")) {
        m_delegate.deviceLimitError(attributes.getInt32("max", 1));
    } else if (!isElement(name, "source-auth-failure")) {
        m_delegate.serverError(attributes.getInt32("seq"));
    }
}

void SubscriptionParser::readListEntry(const char* name, const Attributes& attributes, int parentType) {
    if (parentType == DeviceList && isElement(name, "device")) {
        m_delegate.addAccountDevice({.device_id = attributes.getString("did"),
                                     .model = attributes.getString("model"),
                                     .device_name = attributes.getString("name"),
                                     .current = attributes.getBool("current", true)});
    } else if (parentType == DownloadTickets && isElement(name, kVoiceElement)) {
        m_delegate.voiceFontDownloadResponse(
            {.voiceId = attributes.getString("id"),
             .token = attributes.getString("token"),
             .url = attributes.getString("href"),
             .expiration = std::strtoll(attributes.getString("expiration"), nullptr, kDecimal)});
    } else if (parentType == UpdateList && isElement(name, "voice-font-update")) {
        m_voiceManager->updater().handleVoiceUpdate(attributes.getString("id"), attributes.getInt32("seq"),
                                                    attributes.getString("href"));
    }
}

bool SubscriptionParser::onContent(int type, const char* text, int /*length*/) {
    if (type == Message) {
        m_delegate.addMessage(text, std::exchange(m_messageTitle, {}));
    } else if (type == PackageDescription) {
        m_package.description = text;
    } else if (type == VoiceDescription) {
        m_voiceFile.description = text;
    }
    return true;
}

bool SubscriptionParser::onEndElement(int type) {
    switch (type) {
    case DeviceList:
        m_delegate.finishedAddingAccountDevices();
        break;
    case PackageVoice:
        m_package.voiceFiles.push_back(std::make_shared<VoiceFile>(std::exchange(m_voiceFile, {})));
        break;
    case Package:
        m_voiceManager->catalogue().addVoicePackage(std::exchange(m_package, {}));
        break;
    case Catalogue:
        m_voiceManager->catalogue().doneAddingVoicePackages();
        break;
    case UpdateList:
        m_voiceManager->updater().doneWithVoiceUpdateList();
        break;
    default:
        break;
    }
    return true;
}
