#include "app/screens/settings/form/SettingsItemVolumeView.h"

#include "KTPlatform/desktop/MusicPlayer.h"
#include "app/core/AppDelegate.h"
#include "app/core/AudioLayer.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;
using namespace SettingsLook;
using KTPlatform::MusicPlayer;

SettingsItemVolumeView::SettingsItemVolumeView(const Rect& frame) : SettingsItem(frame) {
    setHeight(kSliderHeight + kRowGap);
    // A view may outlive the audio layer.
    subscribe({EVENT_APP_TERMINATE});
}

SettingsItemVolumeView::~SettingsItemVolumeView() {
    setEnabled(false);
}

void SettingsItemVolumeView::onEvent(int, long, long) {
    setEnabled(false);
}

void SettingsItemVolumeView::setEnabled(bool enabled) {
    if (enabled && !m_volumeView) {
        addControl();
    } else if (!enabled && m_volumeView) {
        removeControl();
    }
}

void SettingsItemVolumeView::addControl() {
    send(app().audioLayer(), &AudioLayer::incNeeded);
    m_volumeView = add<Slider>();
    m_volumeView->setName("volumeView");
    m_volumeView->setBackgroundColor(SettingsBGColor);
    m_volumeView->setValue(MusicPlayer::current().status().volume);
    m_volumeView->onAction([slider = m_volumeView.get()] { MusicPlayer::current().setVolume(slider->value()); });
    updateLayout();
}

void SettingsItemVolumeView::removeControl() {
    send(app().audioLayer(), &AudioLayer::decNeeded);
    std::exchange(m_volumeView, nullptr)->removeFromSuperview();
}

void SettingsItemVolumeView::updateLayout() {
    constexpr float kY = 5;
    send(m_volumeView, &View::setFrame, Rect(kMargin, kY, width() - 2 * kMargin, kSliderHeight));
}
