#include "KTPlatform/desktop/MusicPlayer.h"
#include "KTPlatform/tests/desktop/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QScopeGuard>
#include <QThread>
#include <gmock/gmock.h>

namespace KTPlatform {
namespace {

/// The other end of the bus: a player with one track.
class Jukebox : public QDBusVirtualObject {
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override {
        QDBusMessage reply = call.createReply();
        if (call.member() == "GetAll") {
            reply << m_properties;
        } else if (call.member() == "Set") {
            m_properties[call.arguments()[1].toString()] = call.arguments()[2].value<QDBusVariant>().variant();
        } else if (call.member() == "Pause") {
            m_properties["PlaybackStatus"] = "Paused";
        }
        return bus.send(reply);
    }

    QVariantMap m_properties{{"PlaybackStatus", "Playing"},
                             {"Position", 75'000'000LL},
                             {"Metadata", QVariantMap{{"xesam:title", "Coast Road"},
                                                      {"xesam:artist", QStringList{"Ann", "Bo"}},
                                                      {"mpris:artUrl", "file:///covers/a%20b.png"},
                                                      {"mpris:length", 200'000'000LL}}}};
};

TEST(MusicPlayer, IsCalmWithoutAPlayerAndControlsOneThatAppears) {
    int argumentCount = 0;
    const QCoreApplication application(argumentCount, nullptr);
    const Testing::PrivateBus daemon;
    ASSERT_FALSE(daemon.address().isEmpty());
    const QByteArray& address = daemon.address();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    MusicPlayer& player = MusicPlayer::current();
    player.play();
    EXPECT_FALSE(player.status().track);
    EXPECT_EQ(player.status().volume, 1);
    EXPECT_TRUE(player.playlists().empty());

    QThread thread;
    Jukebox jukebox;
    jukebox.moveToThread(&thread);
    thread.start();
    const auto stop = qScopeGuard([&] {
        QDBusConnection::disconnectFromBus("jukebox");
        thread.quit();
        thread.wait();
    });
    QDBusConnection bus = QDBusConnection::connectToBus(QString(address), "jukebox");
    ASSERT_TRUE(bus.registerVirtualObject("/org/mpris/MediaPlayer2", &jukebox));
    ASSERT_TRUE(bus.registerService("org.mpris.MediaPlayer2.jukebox"));

    EXPECT_TRUE(player.status().isPlaying);
    EXPECT_EQ(player.status().elapsedSeconds, 75);
    EXPECT_EQ(player.status().track, (MusicPlayer::Track{"Ann, Bo", "Coast Road", "/covers/a b.png", 200}));

    player.pause();
    player.setVolume(0.25f);
    player.setRepeatsAll(true);
    EXPECT_FALSE(player.status().isPlaying);
    EXPECT_TRUE(player.status().repeatsAll);
    EXPECT_EQ(player.status().volume, 0.25f);
}

} // namespace
} // namespace KTPlatform
