#pragma once

#include "KTPlatform/desktop/Desktop.h"
#include "KTPlatform/desktop/MusicPlayer.h"

#include <algorithm>

namespace Testing {

/// Stands in for the desktop while it lives, and records what was asked of it.
class TestDesktop : public KTPlatform::Desktop {
public:
    TestDesktop() { setCurrent(this); }
    ~TestDesktop() override { setCurrent(nullptr); }

    bool canOpenURL(const std::string& url) override {
        return std::any_of(schemes.begin(), schemes.end(),
                           [&](const std::string& scheme) { return url.starts_with(scheme + ':'); });
    }

    bool openURL(const std::string& url) override {
        openedURLs.push_back(url);
        return canOpenURL(url);
    }

    void setKeepsAwake(bool keepsAwake) override { isKeptAwake = keepsAwake; }
    KTPlatform::BatteryState batteryState() override { return battery; }
    void notify(const std::string&, const std::string& body) override { notifications.push_back(body); }
    std::vector<std::string> contactFolders() override { return addressBookFolders; }

    std::vector<std::string> schemes{"http", "https", "mailto"};
    std::vector<std::string> addressBookFolders;
    KTPlatform::BatteryState battery = KTPlatform::BatteryState::Unplugged;

    std::vector<std::string> openedURLs;
    std::vector<std::string> notifications;
    bool isKeptAwake = false;
};

/// Stands in for the desktop's music player while it lives. Call announce() after changing `state`.
class TestMusicPlayer : public KTPlatform::MusicPlayer {
public:
    TestMusicPlayer() { setCurrent(this); }
    ~TestMusicPlayer() override { setCurrent(nullptr); }

    Status status() override { return state; }

    Observation observe(std::function<void()> onChange) override {
        const auto observer = std::make_shared<std::function<void()>>(std::move(onChange));
        m_observers.push_back(observer);
        return observer;
    }

    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    void skipToNext() override { commands.emplace_back("next"); }
    void skipToPrevious() override { commands.emplace_back("previous"); }
    void skipToBeginning() override { commands.emplace_back("beginning"); }
    void setShuffles(bool shuffles) override { state.shuffles = shuffles; }
    void setRepeatsAll(bool repeatsAll) override { state.repeatsAll = repeatsAll; }
    void setVolume(float volume) override { state.volume = volume; }
    std::vector<Playlist> playlists() override { return library; }
    void playPlaylist(const Playlist& playlist) override { commands.push_back("playlist " + playlist.name); }

    void announce() {
        for (const auto& weakObserver : std::vector(m_observers)) {
            if (const auto observer = weakObserver.lock()) {
                (*observer)();
            }
        }
    }

    Status state;
    std::vector<Playlist> library;
    std::vector<std::string> commands;

private:
    void setPlaying(bool isPlaying) {
        state.isPlaying = isPlaying;
        announce();
    }

    std::vector<std::weak_ptr<std::function<void()>>> m_observers;
};

} // namespace Testing
