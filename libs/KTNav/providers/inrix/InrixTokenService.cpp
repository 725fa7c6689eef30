#include "KTNav/providers/inrix/InrixTokenService.h"

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/math/Truncate.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/Platform.h"
#include "KTNav/KTNav.h"
#include "KTNav/providers/inrix/InrixConfig.h"
#include "KTNav/providers/inrix/InrixForm.h"
#include "KTNav/providers/inrix/InrixReplyReader.h"
#include "KTNav/traffic/TrafficTime.h"

#include <nettle/sha1.h>

#include <array>
#include <mutex>

namespace KTNav {
namespace {

using KTCore::Console;
using KTCore::DateTime;
using KTCore::String;

// The service checks the signature over exactly these.
constexpr const char* kDeviceModel = "iphone";
constexpr const char* kSystemVersion = "4.2";
constexpr const char* kAppVersion = "11.0";

constexpr int kUnknownDeviceStatus = 42;

struct Session {
    String token;
    /// On the device's clock.
    DateTime expiry;
    String mobileURL;
    String tileURL;
};

struct State {
    String hardwareId;
    String deviceId;
    bool isDeviceIdRejected = false;
    Session session;
};

std::recursive_mutex g_mutex;
State g_state;

class RegistrationReader : public InrixReplyReader {
public:
    RegistrationReader() : InrixReplyReader(kSteps, "Register") {}

    String deviceId;

private:
    static constexpr int kDeviceId = kFirstOwnElement;
    static constexpr Step kSteps[] = {kEnterInrix, {kInrix, "DeviceID", kDeviceId}};

    void onText(int element, const char* text) override {
        if (element == kDeviceId) {
            deviceId = text;
        }
    }
};

class AuthenticationReader : public InrixReplyReader {
public:
    /// Addresses that the reply does not name stay as they were.
    explicit AuthenticationReader(const Session& previous)
        : InrixReplyReader(kSteps, "Auth"), session{{}, {}, previous.mobileURL, previous.tileURL} {}

    Session session;

private:
    enum { kToken = kFirstOwnElement, kServerPaths, kServerPath };

    static constexpr Step kSteps[] = {
        kEnterInrix,
        {kUnknown, "AuthToken", kToken},
        {kUnknown, "ServerPaths", kServerPaths},
        {kUnknown, "ServerPath", kServerPath},
        {kServerPaths, "ServerPath", kServerPath},
    };

    void onEnter(int element, const KTCore::Dictionary& attributes) override {
        InrixReplyReader::onEnter(element, attributes);
        if (element == kInrix) {
            m_created = parseDateTime(attributes.getString("createdDate"));
        } else if (element == kToken) {
            session.expiry = onDeviceClock(parseDateTime(attributes.getString("expiry")));
        } else if (element == kServerPath) {
            m_address =
                sameText(attributes.getString("Region"), "NA") ? addressOf(attributes.getString("Type")) : nullptr;
        }
    }

    void onText(int element, const char* text) override {
        if (element == kToken) {
            session.token = text;
        } else if (element == kServerPath && m_address) {
            *m_address = text;
        }
    }

    DateTime onDeviceClock(const DateTime& serviceTime) const {
        const double lifetimeSeconds = static_cast<double>(serviceTime.getAbsoluteTime()) - m_created.getAbsoluteTime();
        return DateTime(KTCore::truncateToInt32(DateTime::getCurrent().getAbsoluteTime() + lifetimeSeconds));
    }

    String* addressOf(const char* type) {
        if (sameText(type, "TTS")) {
            return &session.tileURL;
        }
        return sameText(type, "Mobile") ? &session.mobileURL : nullptr;
    }

    DateTime m_created = DateTime::getCurrent();
    String* m_address = nullptr;
};

KTCore::Path identityPath() {
    return {KTCore::StorageRoot::Caches, InrixConfigFilename};
}

KTCore::ObjectRef<KTCore::Config> loadIdentity() {
    KTCore::Config* stored = KTCore::Config::create(identityPath());
    return KTCore::adoptRef(stored ? stored : KTCore::Config::create(nullptr));
}

/// When this fails the identifier still serves until the program ends.
void saveIdentifier(const char* key, const String& value) {
    const auto identity = loadIdentity();
    identity->setString(InrixConfigGroup, key, value.c_str());
    if (identity->save(identityPath()) != KTCore::ERROR_NONE) {
        Console::printError(InrixLogCategory, "Cannot save %s", InrixConfigFilename);
    }
}

String setting(const char* key) {
    return getConfig()->getString(InrixConfigGroup, key);
}

String sign(std::initializer_list<String> fields) {
    String text;
    for (const String& field : fields) {
        text += &field == fields.begin() ? field : '|' + field;
    }
    return InrixTokenService::stringToSHA1(text);
}

int registerDevice() {
    const String vendorId = setting(InrixConfigVendorId);
    const String hardwareId = InrixTokenService::getHardwareID();
    InrixForm form("Mobile.Device.Register");
    form.add("HardwareId", hardwareId)
        .add("VendorId", vendorId)
        .add("DeviceModel", kDeviceModel)
        .add("SystemVersion", kSystemVersion)
        .add("AppVersion", kAppVersion)
        .add("token",
             sign({vendorId, hardwareId, kAppVersion, kDeviceModel, kSystemVersion, setting(InrixConfigMobileToken)}));

    RegistrationReader reply;
    if (const int error = reply.exchange(form.requestTo(setting(InrixConfigAuthURL)))) {
        return error;
    }
    if (reply.deviceId.isEmpty()) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    g_state.deviceId = reply.deviceId;
    g_state.isDeviceIdRejected = false;
    saveIdentifier(InrixConfigDeviceId, g_state.deviceId);
    return KTCore::ERROR_NONE;
}

int authenticate() {
    const String vendorId = setting(InrixConfigVendorId);
    InrixForm form("Mobile.Device.Auth");
    form.add("VendorId", vendorId)
        .add("DeviceId", g_state.deviceId)
        .add("token", sign({vendorId, g_state.deviceId, InrixTokenService::getHardwareID()}));

    AuthenticationReader reply(g_state.session);
    const int error = reply.exchange(form.requestTo(setting(InrixConfigAuthURL)));
    g_state.isDeviceIdRejected = reply.getStatusId() == kUnknownDeviceStatus;
    if (error) {
        return error;
    }
    if (reply.session.token.isEmpty()) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    g_state.session = reply.session;
    Console::print(InrixStatusLogCategory, "New Token acquired, expires %d, currentTime %d",
                   g_state.session.expiry.getAbsoluteTime(), DateTime::getCurrent().getAbsoluteTime());
    return KTCore::ERROR_NONE;
}

void dropExpiredToken() {
    Session& session = g_state.session;
    if (const DateTime now = DateTime::getCurrent(); !session.token.isEmpty() && session.expiry < now) {
        Console::print(InrixStatusLogCategory, "token expired at %d, currentTime is %d",
                       session.expiry.getAbsoluteTime(), now.getAbsoluteTime());
        session.token.empty();
    }
}

Session currentSession() {
    const std::lock_guard lock(g_mutex);
    return g_state.session;
}

} // namespace

int InrixTokenService::fetchToken() {
    const std::lock_guard lock(g_mutex);
    dropExpiredToken();
    if (!g_state.session.token.isEmpty()) {
        return KTCore::ERROR_NONE;
    }
    if (g_state.deviceId.isEmpty()) {
        g_state.deviceId = loadIdentity()->getString(InrixConfigGroup, InrixConfigDeviceId);
    }
    if (g_state.deviceId.isEmpty() || g_state.isDeviceIdRejected) {
        if (const int error = registerDevice()) {
            return error;
        }
    }
    return authenticate();
}

String InrixTokenService::getToken() {
    return currentSession().token;
}

String InrixTokenService::getMobileURL() {
    return currentSession().mobileURL;
}

String InrixTokenService::getTTSURL() {
    return currentSession().tileURL;
}

String InrixTokenService::getHardwareID() {
    const std::lock_guard lock(g_mutex);
    if (g_state.hardwareId.isEmpty()) {
        g_state.hardwareId = loadIdentity()->getString(InrixConfigGroup, InrixConfigHardwareId);
    }
    if (g_state.hardwareId.isEmpty()) {
        g_state.hardwareId = KTCore::createUUID();
        saveIdentifier(InrixConfigHardwareId, g_state.hardwareId);
    }
    return g_state.hardwareId;
}

void InrixTokenService::reset() {
    const std::lock_guard lock(g_mutex);
    g_state = {};
}

String InrixTokenService::stringToSHA1(String text) {
    text.lowercase();
    std::array<std::uint8_t, SHA1_DIGEST_SIZE> digest{};
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, text.view().size(), reinterpret_cast<const std::uint8_t*>(text.c_str()));
    sha1_digest(&context, digest.size(), digest.data());

    String digits;
    for (const std::uint8_t byte : digest) {
        digits += String::formatted("%02x", byte);
    }
    return digits;
}

} // namespace KTNav
