#include "app/services/social/SessionFile.h"

#include "KTCore/file/AtomicFile.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/desktop/Credentials.h"

using KTCore::File;
namespace Credentials = KTPlatform::Credentials;

namespace SessionFile {
namespace {

constexpr const char* kFileName = "fb_session";
constexpr const char* kTokenItem = "FacebookAccessToken";
constexpr short kVersion = 4;
/// The file counts seconds from 2001-01-01 UTC.
constexpr double kReferenceDate = 978307200;

bool writeFile(const std::string& appId, double expirationDate) {
    KTCore::AtomicFile file;
    return file.open(File::Root::Caches, kFileName) == 0 && file.writeInt16(kVersion) &&
           file.writeString(appId.c_str()) && file.writeString("") &&
           file.writeInt64(static_cast<long long>(expirationDate - kReferenceDate)) && file.commit() == 0;
}

} // namespace

std::optional<FacebookSession> load(const std::string& appId) {
    File file;
    KTCore::String storedAppId;
    KTCore::String tokenInFile;
    long long expiration = 0;
    if (file.openRead(File::Root::Caches, kFileName) != 0 || file.readInt16() != kVersion ||
        !file.readString(storedAppId) || storedAppId.view() != appId || !file.readString(tokenInFile) ||
        !file.readInt64(expiration)) {
        return std::nullopt;
    }
    FacebookSession session{Credentials::read(kTokenItem), static_cast<double>(expiration) + kReferenceDate};
    // Earlier versions kept the token in the file.
    if (!tokenInFile.isEmpty()) {
        session.accessToken = tokenInFile.str();
        save(appId, session);
    }
    return session;
}

void save(const std::string& appId, const FacebookSession& session) {
    if (!Credentials::write(kTokenItem, session.accessToken) || !writeFile(appId, session.expirationDate)) {
        KTCore::Console::printError("App", "Facebook: the session could not be saved.");
    }
}

void remove() {
    File::unlink(File::Root::Caches, kFileName);
    if (!Credentials::read(kTokenItem).empty()) {
        Credentials::write(kTokenItem, {});
    }
}

} // namespace SessionFile
