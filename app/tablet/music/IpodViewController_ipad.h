#pragma once

#include "KTPlatform/desktop/MusicPlayer.h"
#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/ProgressBar.h"
#include "KTUI/Timer.h"
#include "KTUI/ViewController.h"

namespace KTUI {
class Popover;
}

/// The music panel: a block of controls for the desktop's player that slides into the bottom right corner of the
/// content area. It watches the player only while it is shown and the application is in front. A tap beside the block
/// is reported with EVENT_IPOD_PANEL_DISMISS.
class IpodViewController_ipad : public KTUI::ViewController {
public:
    IpodViewController_ipad();
    ~IpodViewController_ipad() override;

    void restore();
    void minimize();

    void onEvent(int event, long param1, long param2) override;

private:
    using Status = KTPlatform::MusicPlayer::Status;

    void placeControls(bool inSight);
    void updateObservation();
    void setInBackground(bool inBackground);

    void updateStatus();
    void showModes(const Status& status);
    void showTrack(const Status& status);
    void showProgress(const Status& status);
    void updateIpodTimerStatus();

    void bindPlayerAction(const std::string& name, std::function<void()> withMusic);
    void togglePlayback() const;
    void openMediaPickerPopover();
    void closeMediaPickerPopover();

    KTUI::Outlet<KTUI::View> m_controlContainer{this, "controlContainer"};
    KTUI::Outlet<KTUI::Button> m_ipodPlayButton{this, "ipodPlayButton"};
    KTUI::Outlet<KTUI::Button> m_ipodRepeatButton{this, "ipodRepeatButton"};
    KTUI::Outlet<KTUI::Button> m_ipodShuffleButton{this, "ipodShuffleButton"};
    KTUI::Outlet<KTUI::Button> m_ipodArtwork{this, "ipodArtwork"};
    KTUI::Outlet<KTUI::Label> m_ipodArtistLabel{this, "ipodArtistLabel"};
    KTUI::Outlet<KTUI::Label> m_ipodTrackLabel{this, "ipodTrackLabel"};
    KTUI::Outlet<KTUI::Label> m_ipodElapsedLabel{this, "ipodElapsedLabel"};
    KTUI::Outlet<KTUI::Label> m_ipodRemainingLabel{this, "ipodRemainingLabel"};
    KTUI::Outlet<KTUI::ProgressBar> m_ipodProgress{this, "ipodProgress"};

    KTPlatform::MusicPlayer::Observation m_observation;
    KTUI::Timer m_ipodTimer{this};
    std::shared_ptr<KTUI::Popover> m_mediaPickerPopover;
    bool m_hasMusic = false;
    bool m_musicPaused = true;
    bool m_minimized = true;
    bool m_inBackground = false;
};
