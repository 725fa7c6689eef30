#include "KTPlatform/Device.h"

#include "KTPlatform/Storage.h"
#include "KTPlatform/Uuid.h"

#include <QFile>
#include <QSaveFile>
#include <QSysInfo>

#include <atomic>
#include <map>
#include <mutex>

namespace KTPlatform::Device {
namespace {

constexpr int kRetinaScale = 2;
constexpr const char* kIdentifierFile = "/Library/identifier";

std::atomic<Edition> currentEdition{Edition::Tablet};
std::atomic<int> currentScale{1};

/// It is the user's own; only its owner may read it.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

std::string loadOrCreateIdentifier(const QString& path) {
    if (QFile stored(path); stored.open(QIODevice::ReadOnly)) {
        if (std::string text = stored.readLine().trimmed().toStdString(); isUuid(text)) {
            stored.setPermissions(kOwnerOnly);
            return text;
        }
    }
    std::string created = createUuid();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) || file.write(created.c_str()) < 0 ||
        !file.commit()) {
        qWarning("The installation's identifier cannot be stored: %s", qPrintable(file.errorString()));
    }
    return created;
}

} // namespace

void configure(Edition edition, int screenScale) {
    currentEdition = edition;
    currentScale = screenScale;
}

Edition edition() {
    return currentEdition;
}

bool isTablet() {
    return edition() == Edition::Tablet;
}

int screenScale() {
    return currentScale;
}

bool isRetina() {
    return screenScale() == kRetinaScale;
}

std::string name() {
    return QSysInfo::machineHostName().toStdString();
}

std::string model() {
    return isTablet() ? "Linux Tablet" : "Linux Phone";
}

std::string systemVersion() {
    const QString kernel = QSysInfo::kernelType().replace(0, 1, QSysInfo::kernelType().left(1).toUpper());
    return (QSysInfo::prettyProductName() + ", " + kernel + ' ' + QSysInfo::kernelVersion()).toStdString();
}

std::string identifier() {
    static std::mutex mutex;
    static std::map<std::string, std::string> identifierOfHome;
    const std::string home = Storage::homeDirectory();
    const std::lock_guard lock(mutex);
    std::string& known = identifierOfHome[home];
    if (known.empty()) {
        known = loadOrCreateIdentifier(QString::fromStdString(home + kIdentifierFile));
    }
    return known;
}

std::string bundleIdentifier() {
    return "com.quorvel.velm";
}

std::string bundleVersion() {
    return VELM_VERSION;
}

std::string bundleInfoString() {
    return VELM_BUILD_INFO;
}

} // namespace KTPlatform::Device
