#include "KTPlatform/desktop/ApplicationBus.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/tests/desktop/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <gmock/gmock.h>

namespace KTPlatform {
namespace {

using testing::ElementsAre;

TEST(ApplicationBus, HearsTheLinksThatTheDesktopHandsOverAndKeepsItsName) {
    int argumentCount = 0;
    const QCoreApplication application(argumentCount, nullptr);
    const Testing::PrivateBus daemon;
    ASSERT_FALSE(daemon.address().isEmpty());
    const QString address = QString(daemon.address());
    qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.address());
    const auto stop = qScopeGuard([] { QDBusConnection::disconnectFromBus("desktop"); });

    std::vector<std::string> opened;
    const auto bus = ApplicationBus::claim([&](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(bus);
    EXPECT_FALSE(ApplicationBus::claim({}));

    // The desktop, as it opens a link that the browser was handed.
    const QDBusConnection desktop = QDBusConnection::connectToBus(address, "desktop");
    QDBusMessage open = QDBusMessage::createMethodCall(ApplicationBus::kName, ApplicationBus::kObjectPath,
                                                       "org.freedesktop.Application", "Open");
    open << QStringList{"fb740100200300400prod://authorize#access_token=secret", "quorvelgpsvelm://dest?lat=1&lon=2"}
         << QVariantMap{};
    QDBusPendingCall answer = desktop.asyncCall(open);
    QDBusMessage activate = QDBusMessage::createMethodCall(ApplicationBus::kName, ApplicationBus::kObjectPath,
                                                           "org.freedesktop.Application", "Activate");
    activate << QVariantMap{};
    QDBusPendingCall activated = desktop.asyncCall(activate);

    const QDeadlineTimer patience(10'000);
    while ((!answer.isFinished() || !activated.isFinished() || opened.size() < 2) && !patience.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        RunLoop::runPending();
    }
    EXPECT_FALSE(answer.isError()) << answer.error().message().toStdString();
    EXPECT_FALSE(activated.isError());
    EXPECT_THAT(opened, ElementsAre("fb740100200300400prod://authorize#access_token=secret",
                                    "quorvelgpsvelm://dest?lat=1&lon=2"));
}

} // namespace
} // namespace KTPlatform
