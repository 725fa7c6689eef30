#include "KTPlatform/desktop/MusicPlayer.h"

#include "KTPlatform/RunLoop.h"
#include "KTPlatform/desktop/SessionBus.h"

#include <algorithm>

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUrl>

namespace KTPlatform {
namespace {

const char* const kServicePrefix = "org.mpris.MediaPlayer2.";
const char* const kObject = "/org/mpris/MediaPlayer2";
const char* const kPlayer = "org.mpris.MediaPlayer2.Player";
const char* const kPlaylists = "org.mpris.MediaPlayer2.Playlists";
const char* const kProperties = "org.freedesktop.DBus.Properties";
const char* const kRepeatAll = "Playlist";
constexpr double kMicrosecondsPerSecond = 1e6;

MusicPlayer* replacement = nullptr;

QVariant firstResult(const std::optional<QVariantList>& results) {
    return results ? results->value(0) : QVariant();
}

bool isPlaying(const QVariantMap& properties) {
    return properties.value("PlaybackStatus") == "Playing";
}

QVariantMap metadata(const QVariantMap& properties) {
    return qdbus_cast<QVariantMap>(properties.value("Metadata"));
}

std::optional<MusicPlayer::Track> readTrack(const QVariantMap& metadata) {
    if (!metadata.contains("xesam:title")) {
        return std::nullopt;
    }
    return MusicPlayer::Track{
        .artist = metadata.value("xesam:artist").toStringList().join(", ").toStdString(),
        .title = metadata.value("xesam:title").toString().toStdString(),
        .artworkPath = QUrl(metadata.value("mpris:artUrl").toString()).toLocalFile().toStdString(),
        .durationSeconds = metadata.value("mpris:length").toDouble() / kMicrosecondsPerSecond,
    };
}

class MprisPlayer : public MusicPlayer {
public:
    Status status() override {
        const QVariantMap properties = choosePlayer();
        return {
            .isPlaying = isPlaying(properties),
            .shuffles = properties.value("Shuffle").toBool(),
            .repeatsAll = properties.value("LoopStatus") == kRepeatAll,
            .track = readTrack(metadata(properties)),
            .elapsedSeconds = properties.value("Position").toDouble() / kMicrosecondsPerSecond,
            .volume = std::clamp(properties.value("Volume", 1).toFloat(), 0.0f, 1.0f),
        };
    }

    // Polled, because players come and go and several may be about; only what is on the screen observes.
    Observation observe(std::function<void()> onChange) override {
        constexpr int kIntervalMs = 500;
        const RunLoop::TimerId timer =
            RunLoop::addTimer(kIntervalMs, [this, onChange = std::move(onChange), last = status()]() mutable {
                const Status before = std::exchange(last, status());
                if (before.isPlaying != last.isPlaying || before.track != last.track || before.volume != last.volume) {
                    onChange();
                }
            });
        return Observation(this, [timer](void*) { RunLoop::removeTimer(timer); });
    }

    void play() override { call(kPlayer, "Play"); }
    void pause() override { call(kPlayer, "Pause"); }
    void skipToNext() override { call(kPlayer, "Next"); }
    void skipToPrevious() override { call(kPlayer, "Previous"); }

    void skipToBeginning() override {
        call(kPlayer, "SetPosition", {metadata(choosePlayer()).value("mpris:trackid"), qlonglong(0)});
    }

    void setShuffles(bool shuffles) override { set("Shuffle", shuffles); }
    void setRepeatsAll(bool repeatsAll) override { set("LoopStatus", repeatsAll ? kRepeatAll : "None"); }
    void setVolume(float volume) override { set("Volume", double(volume)); }

    std::vector<Playlist> playlists() override {
        constexpr uint kFirst = 0;
        constexpr uint kMost = 200;
        const QVariant result = call(kPlaylists, "GetPlaylists", {kFirst, kMost, "Alphabetical", false});
        const auto list = result.value<QDBusArgument>();
        if (!result.isValid() || list.currentSignature() != "a(oss)") {
            return {};
        }
        std::vector<Playlist> found;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusObjectPath identifier;
            QString name;
            QString icon;
            list.beginStructure();
            list >> identifier >> name >> icon;
            list.endStructure();
            found.push_back({identifier.path().toStdString(), name.toStdString()});
        }
        list.endArray();
        return found;
    }

    void playPlaylist(const Playlist& playlist) override {
        call(kPlaylists, "ActivatePlaylist", {QVariant::fromValue(QDBusObjectPath(playlist.identifier.c_str()))});
    }

private:
    /// Takes the player that is playing, else the one taken before, else the first. Returns its properties.
    QVariantMap choosePlayer() {
        const char* const bus = "org.freedesktop.DBus";
        QString chosen;
        QVariantMap chosenProperties;
        for (const QString& service : firstResult(callSessionBus(bus, "/", bus, "ListNames", {})).toStringList()) {
            if (!service.startsWith(kServicePrefix) || isPlaying(chosenProperties)) {
                continue;
            }
            const auto properties = qdbus_cast<QVariantMap>(
                firstResult(callSessionBus(service, kObject, kProperties, "GetAll", {kPlayer})));
            if (chosen.isEmpty() || service == m_service || isPlaying(properties)) {
                chosen = service;
                chosenProperties = properties;
            }
        }
        m_service = chosen;
        return chosenProperties;
    }

    QVariant call(const char* interface, const char* method, const QVariantList& arguments = {}) {
        choosePlayer();
        return m_service.isEmpty() ? QVariant()
                                   : firstResult(callSessionBus(m_service, kObject, interface, method, arguments));
    }

    void set(const char* property, const QVariant& value) {
        call(kProperties, "Set", {kPlayer, property, QVariant::fromValue(QDBusVariant(value))});
    }

    QString m_service;
};

} // namespace

MusicPlayer& MusicPlayer::current() {
    static MprisPlayer player;
    return replacement ? *replacement : player;
}

void MusicPlayer::setCurrent(MusicPlayer* player) {
    replacement = player;
}

} // namespace KTPlatform
