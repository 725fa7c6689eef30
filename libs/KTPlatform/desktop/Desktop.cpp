#include "KTPlatform/desktop/Desktop.h"

#include "KTPlatform/Storage.h"
#include "KTPlatform/desktop/SessionBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

namespace KTPlatform {
namespace {

const char* const kApplicationName = "Quorvel GPS Velm";
const char* const kMailScheme = "mailto:";

Desktop* replacement = nullptr;

/// The address, when it is one that may be handed to another program.
std::optional<QUrl> outsideAddress(const std::string& text) {
    const QUrl url(QString::fromStdString(text));
    if (!url.isValid() || url.isRelative() || url.isLocalFile()) {
        return std::nullopt;
    }
    return url;
}

QByteArray readLine(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
}

class FreeDesktop : public Desktop {
public:
    bool canOpenURL(const std::string& text) override {
        constexpr int kTimeoutMs = 1000;
        const std::optional<QUrl> url = outsideAddress(text);
        if (!url) {
            return false;
        }
        QProcess query;
        query.start("xdg-mime", {"query", "default", "x-scheme-handler/" + url->scheme()});
        return query.waitForFinished(kTimeoutMs) && !query.readAllStandardOutput().trimmed().isEmpty();
    }

    bool openURL(const std::string& text) override {
        const std::optional<QUrl> url = outsideAddress(text);
        return url && QProcess::startDetached("xdg-open", {url->toString(QUrl::FullyEncoded)});
    }

    void setKeepsAwake(bool keepsAwake) override {
        if (keepsAwake && !m_inhibition.isValid()) {
            m_inhibition = callScreenSaver("Inhibit", {kApplicationName, "Navigating"}).value(0);
        } else if (!keepsAwake && m_inhibition.isValid()) {
            callScreenSaver("UnInhibit", {std::exchange(m_inhibition, {})});
        }
    }

    BatteryState batteryState() override {
        const QDir supplies("/sys/class/power_supply");
        for (const QString& name : supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QDir supply(supplies.filePath(name));
            // A mouse's or a headset's battery has the scope "Device".
            if (readLine(supply.filePath("type")) != "Battery" || readLine(supply.filePath("scope")) == "Device") {
                continue;
            }
            const QByteArray status = readLine(supply.filePath("status"));
            if (status == "Discharging") {
                return BatteryState::Unplugged;
            }
            if (status == "Charging") {
                return BatteryState::Charging;
            }
            if (status == "Full" || status == "Not charging") {
                return BatteryState::Full;
            }
        }
        return BatteryState::Unknown;
    }

    void notify(const std::string& title, const std::string& body) override {
        constexpr uint kReplacesNone = 0;
        constexpr int kDefaultTimeout = -1;
        callSessionBus("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                       "org.freedesktop.Notifications", "Notify",
                       {kApplicationName, kReplacesNone, "velm", QString::fromStdString(title),
                        QString::fromStdString(body), QStringList(), QVariantMap(), kDefaultTimeout});
    }

    std::vector<std::string> contactFolders() override {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        return {Storage::homeDirectory() + "/Contacts", (data + "/contacts").toStdString(),
                QDir::home().filePath(".contacts").toStdString()};
    }

private:
    static QVariantList callScreenSaver(const char* method, const QVariantList& arguments) {
        const char* const service = "org.freedesktop.ScreenSaver";
        return callSessionBus(service, "/org/freedesktop/ScreenSaver", service, method, arguments)
            .value_or(QVariantList());
    }

    QVariant m_inhibition;
};

std::string percentEncoded(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

} // namespace

Desktop& Desktop::current() {
    static FreeDesktop desktop;
    return replacement ? *replacement : desktop;
}

void Desktop::setCurrent(Desktop* desktop) {
    replacement = desktop;
}

bool Desktop::canSendMail() {
    return canOpenURL(kMailScheme);
}

bool Desktop::composeMail(const std::string& subject, const std::string& body) {
    return openURL(kMailScheme + ("?subject=" + percentEncoded(subject)) + "&body=" + percentEncoded(body));
}

} // namespace KTPlatform
