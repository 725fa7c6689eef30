#include "KTPlatform/desktop/Credentials.h"

#include "KTPlatform/SharedLibrary.h"
#include "KTPlatform/Storage.h"

#include <atomic>
#include <mutex>

// Before Qt, whose "signals" macro would break it.
#include <libsecret/secret.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace KTPlatform::Credentials {
namespace {

struct Secret {
    SharedLibrary library{"libsecret-1.so.0"};
    KT_LIBRARY_FUNCTION(library, secret_password_clear_sync);
    KT_LIBRARY_FUNCTION(library, secret_password_free);
    KT_LIBRARY_FUNCTION(library, secret_password_lookup_sync);
    KT_LIBRARY_FUNCTION(library, secret_password_store_sync);
    KT_LIBRARY_FUNCTION(library, secret_schema_new);
};

const Secret& keyring() {
    return libraryFunctions<Secret>();
}

const char* const kNameAttribute = "name";

std::atomic<bool> keyringAllowed = false;
std::mutex fileMutex;

const SecretSchema* schema() {
    static const SecretSchema* const instance = keyring().secret_schema_new(
        "com.quorvel.Velm", SECRET_SCHEMA_NONE, kNameAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return instance;
}

std::string readKeyring(const std::string& name) {
    if (!keyring().library.isUsable()) {
        return "";
    }
    const std::unique_ptr<gchar, decltype(&secret_password_free)> secret(
        keyring().secret_password_lookup_sync(schema(), nullptr, nullptr, kNameAttribute, name.c_str(), nullptr),
        keyring().secret_password_free);
    return secret ? secret.get() : "";
}

bool writeKeyring(const std::string& name, const std::string& secret) {
    if (!keyring().library.isUsable()) {
        return false;
    }
    if (secret.empty()) {
        return keyring().secret_password_clear_sync(schema(), nullptr, nullptr, kNameAttribute, name.c_str(), nullptr);
    }
    const std::string label = "Quorvel GPS Velm: " + name;
    return keyring().secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                                nullptr, nullptr, kNameAttribute, name.c_str(), nullptr);
}

QString filePath() {
    return QString::fromStdString(Storage::homeDirectory() + "/credentials.json");
}

QJsonObject readFile() {
    QFile file(filePath());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

bool writeFile(const std::string& name, const std::string& secret) {
    const std::lock_guard lock(fileMutex);
    const QJsonObject before = readFile();
    QJsonObject secrets = before;
    if (secret.empty()) {
        secrets.remove(QString::fromStdString(name));
    } else {
        secrets.insert(QString::fromStdString(name), QString::fromStdString(secret));
    }
    if (secrets == before) {
        return true;
    }
    QSaveFile file(filePath());
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
           file.write(QJsonDocument(secrets).toJson()) > 0 && file.commit();
}

} // namespace

void setUsesKeyring(bool usesKeyring) {
    keyringAllowed = usesKeyring;
}

std::string read(const std::string& name) {
    // The file holds a secret only when the keyring could not take it, so it is the newer of the two.
    const std::string secret = readFile().value(QString::fromStdString(name)).toString().toStdString();
    return secret.empty() && keyringAllowed ? readKeyring(name) : secret;
}

bool write(const std::string& name, const std::string& secret) {
    const bool isInKeyring = keyringAllowed && writeKeyring(name, secret);
    return writeFile(name, isInKeyring ? "" : secret);
}

} // namespace KTPlatform::Credentials
