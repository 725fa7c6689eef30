#pragma once

#include "KTPlatform/desktop/MusicPlayer.h"
#include "KTUI/Button.h"

/// Switches spoken guidance. It is selected whenever the voice cannot be heard, for whichever reason, and a tap then
/// removes all of them.
class MuteButton : public KTUI::Button {
public:
    MuteButton();

    void update();
    void muteAction();
    /// The music player has to be polled, so it is watched only while the button is in use.
    void startVolumeNotifications();
    void stopVolumeNotifications() { m_musicObservation.reset(); }

    void onEvent(int /*event*/, long /*param1*/, long /*param2*/) override { update(); }

private:
    KTPlatform::MusicPlayer::Observation m_musicObservation;
};
