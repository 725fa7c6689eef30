#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <gmock/gmock.h>

#include "KTPlatform/graphics/QtRuntime.h"
#include "KTPlatform/position/GeoClueSource.h"
#include "tests/support/core/CoreFixture.h"

namespace {

using namespace KTPlatform;

const QString kService = "org.freedesktop.GeoClue2";
const QString kRoot = "/org/freedesktop/GeoClue2";
const QString kClient = kRoot + "/Client/1";
const QString kLocation = kRoot + "/Location/1";

/// The desktop's location service: it tells each client that starts of one place, unless it refuses.
class LocationService : public QDBusVirtualObject {
public:
    std::atomic<bool> refuses = false;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        if (call.member() == "GetClient") {
            return bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(kClient))));
        }
        if (call.member() == "Get") {
            return bus.send(
                call.createReply(QVariant::fromValue(QDBusVariant(valueOf(call.arguments()[1].toString())))));
        }
        if (call.member() == "Start" && refuses) {
            return bus.send(call.createErrorReply(QDBusError::AccessDenied, "Geolocation disabled"));
        }
        bus.send(call.createReply());
        if (call.member() == "Start") {
            bus.send(QDBusMessage::createSignal(kClient, kService + ".Client", "LocationUpdated")
                     << valueOf("Location") << QVariant::fromValue(QDBusObjectPath(kLocation)));
        }
        return true;
    }

private:
    static QVariant valueOf(const QString& property) {
        if (property == "Location") {
            return QVariant::fromValue(QDBusObjectPath("/"));
        }
        if (property == "Timestamp") {
            QDBusArgument unknown;
            unknown.beginStructure();
            unknown << quint64(0) << quint64(0);
            unknown.endStructure();
            return QVariant::fromValue(unknown);
        }
        const QVariantMap place{
            {"Latitude", 48.1}, {"Longitude", 11.5}, {"Accuracy", 20.0}, {"AvailableAccuracyLevel", 8u}};
        return place.value(property, -std::numeric_limits<double>::max());
    }
};

class GeoClue : public Testing::CoreFixture {
protected:
    void SetUp() override {
        qputenv("XDG_DATA_HOME", home().c_str());
        startQt();
        m_daemon.start("dbus-daemon", {"--nofork", "--print-address", "--config-file", TEST_BUS_CONFIGURATION});
        ASSERT_TRUE(m_daemon.waitForReadyRead());
        const QByteArray address = m_daemon.readLine().trimmed();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        QDBusConnection bus = QDBusConnection::connectToBus(QString(address), kService);
        ASSERT_TRUE(bus.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath));
        ASSERT_TRUE(bus.registerService(kService));
        service.moveToThread(&m_thread);
        m_thread.start();
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(kService);
        m_thread.quit();
        m_thread.wait();
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    /// Runs a source until it has reported, and then for that long on the test clock.
    void listen(int durationMs) {
        fixes.clear();
        GeoClueSource source;
        ASSERT_TRUE(source.start(std::make_shared<PositionChannel>(
            [this](const PositionFix& fix) { fixes.push_back(fix); }, [this] { refused = true; })));
        waitUntil([this] {
            QCoreApplication::processEvents();
            return refused || !fixes.empty();
        });
        advance(durationMs);
    }

    LocationService service;
    std::vector<PositionFix> fixes;
    bool refused = false;

private:
    QProcess m_daemon;
    QThread m_thread;
};

TEST_F(GeoClue, RepeatsAPlaceWhileStillAndForgetsItWhenRefused) {
    listen(3000);
    EXPECT_FALSE(refused);
    ASSERT_THAT(fixes, testing::SizeIs(4));
    EXPECT_EQ(fixes.back().latitude, 48.1);
    EXPECT_EQ(fixes.back().altitudeMetres, 0);
    EXPECT_EQ(fixes.back().horizontalAccuracyMetres, 20);
    EXPECT_GE(fixes.back().verticalAccuracyMetres, 0);
    EXPECT_LT(fixes.back().courseDegrees, 0);

    service.refuses = true;
    listen(3000);
    EXPECT_TRUE(refused);
    EXPECT_THAT(fixes, testing::IsEmpty());
}

} // namespace
