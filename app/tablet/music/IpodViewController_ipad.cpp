#include "app/tablet/music/IpodViewController_ipad.h"

#include "KTCore/event/EventManager.h"
#include "KTUI/Popover.h"
#include "app/core/AppDelegate.h"
#include "app/core/AudioLayer.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"
#include "app/tablet/music/MediaPickerController.h"

#include <cmath>

using namespace KTUI;
using KTCore::EventManager;
using KTPlatform::MusicPlayer;

namespace {

constexpr double kProgressIntervalSeconds = 1;
/// Later in a track than this, the back button restarts it.
constexpr double kRestartAfterSeconds = 3.5;
constexpr long kSecondsPerMinute = 60;

MusicPlayer& ipod() {
    return MusicPlayer::current();
}

/// "1:05"; the fraction is dropped.
std::string minutesAndSeconds(double seconds) {
    const long whole = std::max(0L, std::lround(std::trunc(seconds)));
    const std::string rest = std::to_string(whole % kSecondsPerMinute);
    return std::to_string(whole / kSecondsPerMinute) + (rest.size() == 1 ? ":0" : ":") + rest;
}

Image artworkOf(const std::optional<MusicPlayer::Track>& track) {
    const Image artwork = track && !track->artworkPath.empty() ? Image::fromFile(track->artworkPath) : Image();
    return artwork ? artwork : Image::named("album_default.png");
}

void skipBack() {
    const MusicPlayer::Status status = ipod().status();
    if (!status.track) {
        return;
    }
    if (status.elapsedSeconds > kRestartAfterSeconds) {
        ipod().skipToBeginning();
    } else {
        ipod().skipToPrevious();
    }
}

/// The repeat button cannot show that one track is repeated.
void switchOffOtherRepeatModes() {
    if (!ipod().status().repeatsAll) {
        ipod().setRepeatsAll(false);
    }
}

void toggleShuffle() {
    ipod().setShuffles(!ipod().status().shuffles);
    EventManager::broadcastEvent(EVENT_IPOD_PLAY_MODE_CHANGED);
}

void toggleRepeat() {
    ipod().setRepeatsAll(!ipod().status().repeatsAll);
    EventManager::broadcastEvent(EVENT_IPOD_PLAY_MODE_CHANGED);
}

} // namespace

IpodViewController_ipad::IpodViewController_ipad() : ViewController("IpodView_ipad") {
    bindPlayerAction("ipodPlayAction", [this] { togglePlayback(); });
    bindPlayerAction("ipodNextAction", [] { ipod().skipToNext(); });
    bindPlayerAction("ipodBackAction", skipBack);
    bindPlayerAction("ipodShuffleAction", toggleShuffle);
    bindPlayerAction("ipodRepeatAction", toggleRepeat);
    for (const char* name : {"ipodPlaylistAction", "ipodArtworkAction"}) {
        bindPlayerAction(name, [this] { openMediaPickerPopover(); });
    }
    bindAction("dismissAction", [] { EventManager::broadcastEvent(EVENT_IPOD_PANEL_DISMISS); });
    subscribe({EVENT_IPOD_PLAY_MODE_CHANGED, EVENT_DID_ROTATE, EVENT_APP_BACKGROUND});
}

IpodViewController_ipad::~IpodViewController_ipad() {
    closeMediaPickerPopover();
}

/// Without music, every button offers some.
void IpodViewController_ipad::bindPlayerAction(const std::string& name, std::function<void()> withMusic) {
    bindAction(name, [this, withMusic = std::move(withMusic)] {
        playButtonSound();
        if (m_hasMusic) {
            withMusic();
        } else {
            openMediaPickerPopover();
        }
    });
}

void IpodViewController_ipad::restore() {
    flow().titleViewController().addModalView(view(), true);
    if (std::exchange(m_minimized, false)) {
        placeControls(false);
        animate(Timing::kDefaultSeconds, [this] { placeControls(true); });
    } else {
        placeControls(true);
    }
    switchOffOtherRepeatModes();
    updateStatus();
    updateObservation();
}

void IpodViewController_ipad::minimize() {
    const bool wasMinimized = std::exchange(m_minimized, true);
    updateIpodTimerStatus();
    updateObservation();
    if (!isViewLoaded() || !view()->superview()) {
        return;
    }
    const auto leave = [this] {
        if (m_minimized) {
            view()->removeFromSuperview();
        }
    };
    if (wasMinimized) {
        leave();
    } else {
        animate(
            Timing::kDefaultSeconds, [this] { placeControls(false); }, leave);
    }
}

void IpodViewController_ipad::placeControls(bool inSight) {
    const Size room = view()->size();
    const Size block = m_controlContainer->size();
    m_controlContainer->setOrigin({room.width - block.width, room.height - (inSight ? block.height : 0)});
}

void IpodViewController_ipad::updateObservation() {
    if (m_minimized || m_inBackground) {
        m_observation.reset();
    } else if (!m_observation) {
        m_observation = ipod().observe(guard([this] { updateStatus(); }));
    }
}

void IpodViewController_ipad::onEvent(int event, long param1, long /*param2*/) {
    if (event == EVENT_APP_BACKGROUND) {
        setInBackground(param1 != 0);
    } else if (event == EVENT_IPOD_PLAY_MODE_CHANGED) {
        showModes(ipod().status());
    } else if (m_mediaPickerPopover) {
        openMediaPickerPopover();
    }
}

void IpodViewController_ipad::setInBackground(bool inBackground) {
    m_inBackground = inBackground;
    updateObservation();
    if (inBackground) {
        closeMediaPickerPopover();
        updateIpodTimerStatus();
    } else if (!m_minimized) {
        switchOffOtherRepeatModes();
        updateStatus();
    }
}

void IpodViewController_ipad::updateStatus() {
    const Status status = ipod().status();
    m_hasMusic = status.track.has_value();
    m_musicPaused = !status.isPlaying && !send(app().audioLayer(), &AudioLayer::ipodPausedForVoice);
    m_ipodPlayButton->setImage(Image::named(m_musicPaused ? "ipod_play_ipad.png" : "ipod_pause_ipad.png"));
    showModes(status);
    showTrack(status);
    showProgress(status);
    updateIpodTimerStatus();
}

void IpodViewController_ipad::showModes(const Status& status) {
    m_ipodShuffleButton->setSelected(status.shuffles);
    m_ipodRepeatButton->setSelected(status.repeatsAll);
}

void IpodViewController_ipad::showTrack(const Status& status) {
    m_ipodArtistLabel->setText(status.track ? status.track->artist : "");
    m_ipodTrackLabel->setText(status.track ? status.track->title : getString("Ipod_NoPlaylist"));
    m_ipodArtwork->setBackgroundImage(artworkOf(status.track));
}

void IpodViewController_ipad::showProgress(const Status& status) {
    m_ipodElapsedLabel->setHidden(!status.track);
    m_ipodRemainingLabel->setHidden(!status.track);
    m_ipodProgress->setHidden(!status.track);
    if (!status.track) {
        return;
    }
    const double duration = status.track->durationSeconds;
    m_ipodElapsedLabel->setText(minutesAndSeconds(status.elapsedSeconds));
    m_ipodRemainingLabel->setText("-" + minutesAndSeconds(std::round(duration - status.elapsedSeconds)));
    m_ipodProgress->setProgress(duration > 0 ? static_cast<float>(status.elapsedSeconds / duration) : 0);
}

void IpodViewController_ipad::updateIpodTimerStatus() {
    if (!m_hasMusic || m_musicPaused || m_minimized || m_inBackground) {
        m_ipodTimer.stop();
    } else if (!m_ipodTimer.isRunning()) {
        m_ipodTimer.repeat(kProgressIntervalSeconds, [this] { showProgress(ipod().status()); });
    }
}

void IpodViewController_ipad::togglePlayback() const {
    if (m_musicPaused) {
        ipod().play();
    } else {
        ipod().pause();
    }
}

void IpodViewController_ipad::openMediaPickerPopover() {
    if (!m_mediaPickerPopover) {
        const auto picker = std::make_shared<MediaPickerController>(ipod().playlists());
        picker->onCancel = guard([this] { closeMediaPickerPopover(); });
        picker->onPick = guard([this](const MusicPlayer::Playlist& playlist) {
            closeMediaPickerPopover();
            ipod().playPlaylist(playlist);
        });
        m_mediaPickerPopover = std::make_shared<Popover>(picker, picker->view()->size());
        m_mediaPickerPopover->onDismiss = [this] { closeMediaPickerPopover(); };
    }
    m_mediaPickerPopover->present(m_controlContainer->frame(), *view(), this);
}

void IpodViewController_ipad::closeMediaPickerPopover() {
    send(std::exchange(m_mediaPickerPopover, nullptr), &Popover::dismiss);
}
